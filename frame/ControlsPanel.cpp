/*
 * Builds a two-column table of text elements inside an existing overlay container and takes it
 * down again. The constructor stores the overlay and the container only after its checks have
 * passed, so a null mOverlay marks a panel without a display, and Toggle and IsVisible test for
 * that. The names recorded while building are what the destructor works from.
 */
#include "frame/ControlsPanel.h"

#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgreTextAreaOverlayElement.h>

#include <unistd.h>

namespace
{
// Row layout in pixels, below the title line of the overlay script.
constexpr float kTop = 23.0f;
constexpr float kRowHeight = 13.0f;
constexpr float kCharHeight = 12.0f;
constexpr float kKeyLeft = 8.0f;
constexpr float kActionLeft = 106.0f;
constexpr float kBottomMargin = 5.0f;

Ogre::TextAreaOverlayElement* MakeText(Ogre::OverlayManager& overlays, const std::string& name, float left,
                                       float top, const std::string& caption, const Ogre::ColourValue& colour)
{
    auto* text = static_cast<Ogre::TextAreaOverlayElement*>(overlays.createOverlayElement("TextArea", name));
    // Pixel metrics come first so that the position, size and character height below are taken as
    // pixels, not as fractions of the screen.
    text->setMetricsMode(Ogre::GMM_PIXELS);
    text->setPosition(left, top);
    text->setDimensions(200.0f, kRowHeight);
    text->setFontName("DemoFont");
    text->setCharHeight(kCharHeight);
    text->setColour(colour);
    text->setCaption(caption);
    return text;
}
} // namespace

std::vector<Control> ListedControls(const std::vector<Control>& controls)
{
    std::vector<Control> listed;
    // The path is checked at the moment of the call, so a program that appears later is not in a
    // list made earlier.
    for (const Control& control : controls)
        if (control.program.empty() || access(control.program.c_str(), X_OK) == 0)
            listed.push_back(control);
    return listed;
}

ControlsPanel::ControlsPanel(Ogre::Overlay* overlay, const std::string& panelName, const std::vector<Control>& rows)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlay || !overlays || !overlays->hasOverlayElement(panelName))
        return;
    auto* panel = dynamic_cast<Ogre::OverlayContainer*>(overlays->getOverlayElement(panelName));
    if (!panel)
        return;
    mOverlay = overlay;
    mPanel = panel;
    const Ogre::ColourValue keyColour(0.75f, 0.9f, 1.0f);
    const Ogre::ColourValue actionColour(0.92f, 0.92f, 0.92f);
    float top = kTop;
    for (size_t i = 0; i < rows.size(); ++i, top += kRowHeight)
    {
        // The row number keeps names apart within a panel; OGRE refuses a second element of the
        // same name.
        const std::string base = panelName + "/Row" + std::to_string(i);
        for (Ogre::TextAreaOverlayElement* text :
             {MakeText(*overlays, base + "/Keys", kKeyLeft, top, rows[i].keys, keyColour),
              MakeText(*overlays, base + "/Action", kActionLeft, top, rows[i].action, actionColour)})
        {
            panel->addChild(text);
            mElementNames.push_back(text->getName());
        }
    }
    // After the loop top is where the next row would begin: two rows sit at 23 and 36, top ends at
    // 49 and the height becomes 54.
    panel->setHeight(top + kBottomMargin);
    mOverlay->show();
}

ControlsPanel::~ControlsPanel()
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays)
        return;
    // Out of the panel first: the panel lives on in the overlay and must not keep them.
    for (const std::string& name : mElementNames)
        if (overlays->hasOverlayElement(name))
        {
            // A recorded name implies that the constructor got past its checks, so mPanel is set
            // here.
            mPanel->removeChild(name);
            overlays->destroyOverlayElement(name);
        }
}

void ControlsPanel::Toggle()
{
    if (!mOverlay)
        return;
    if (mOverlay->isVisible())
        mOverlay->hide();
    else
        mOverlay->show();
}

bool ControlsPanel::IsVisible() const
{
    return mOverlay && mOverlay->isVisible();
}
