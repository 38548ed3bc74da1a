/*
 * Brings up the renderer root with its two logs, registers resource locations from a configuration
 * file, and takes the mouse-cursor GUI from start to teardown. CreateRendererRoot comes first,
 * because the later steps use singletons it makes. StartGuiSystem loads its scheme through the
 * resource groups, so the locations must be usable by then. The GuiSystem it returns is handed to
 * PulseGuiSystem as time passes and finally to StopGuiSystem.
 */
#include "frame/ProgramStartup.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/ImageCodec.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/RendererModules/Ogre/ResourceProvider.h>
#include <Ogre.h>
#include <OgreOverlaySystem.h>

RendererRoot CreateRendererRoot()
{
    RendererRoot r;
    // A log manager made first is the one the root adopts instead of making its own.
    r.logManager = new Ogre::LogManager();
    // The three flags read: default log, no echo to the debugger output or console, file output
    // kept.
    r.logManager->createLog("Ogre.log", true, false, false);
    r.root = new Ogre::Root("plugins.cfg", "ogre.cfg", "Ogre.log");
    r.overlaySystem = new Ogre::OverlaySystem();

    Ogre::Log* log = r.logManager->createLog("log.txt", false, false, false);
    // From here on, messages sent without naming a log go to log.txt; Ogre.log keeps what was
    // logged during start-up.
    r.logManager->setDefaultLog(log);
    log->logMessage("Log file opened", Ogre::LML_NORMAL);
    return r;
}

void AddResourceLocations(const std::string& configFile)
{
    Ogre::ConfigFile config;
    config.load(configFile, "\t:=", true);
    // The final false keeps the search out of subfolders, so a nested folder needs its own entry.
    for (const auto& section : config.getSettingsBySection())
        for (const auto& setting : section.second)
            Ogre::ResourceGroupManager::getSingleton().addResourceLocation(setting.second, setting.first,
                                                                          section.first, false);
}

GuiSystem StartGuiSystem(Ogre::RenderWindow* window, Ogre::Timer* timer)
{
    GuiSystem gui;
    // The GUI draws on top of everything in the window and reads its data files through the
    // renderer's resource groups.
    gui.renderer = &CEGUI::OgreRenderer::create(*window);
    gui.resourceProvider = &CEGUI::OgreRenderer::createOgreResourceProvider();
    gui.imageCodec = &CEGUI::OgreRenderer::createOgreImageCodec();
    // The null arguments ask for CEGUI's default XML parser and no script module.
    gui.system = &CEGUI::System::create(*gui.renderer, gui.resourceProvider, nullptr, gui.imageCodec, nullptr, "",
                                        "CEGUI.log");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");

    CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme", "");
    CEGUI::GUIContext& context = gui.system->getDefaultGUIContext();
    context.getMouseCursor().setDefaultImage("TaharezLook/MouseArrow");
    context.setRootWindow(CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "root"));
    // Start the cursor in the middle until the mouse reports where it is.
    const CEGUI::Sizef& size = gui.renderer->getDisplaySize();
    context.injectMousePosition(size.d_width * 0.5f, size.d_height * 0.5f);
    // Counting from here keeps the start-up time out of the first pulse.
    gui.lastPulseMs = timer->getMilliseconds();
    return gui;
}

void PulseGuiSystem(GuiSystem& gui, Ogre::Timer* timer)
{
    const unsigned long now = timer->getMilliseconds();
    // Converts milliseconds to the seconds CEGUI expects: 1016 after 1000 gives 0.016.
    const float seconds = static_cast<float>(now - gui.lastPulseMs) * 0.001f;
    gui.system->injectTimePulse(seconds);
    gui.system->getDefaultGUIContext().injectTimePulse(seconds);
    gui.lastPulseMs = now;
}

// Pointers are cleared as their objects are destroyed, so a second call does nothing. The provider
// and codec go last because the system uses them while it lives.
void StopGuiSystem(GuiSystem& gui)
{
    if (gui.system)
        CEGUI::System::destroy();
    gui.system = nullptr;
    if (gui.renderer)
        CEGUI::OgreRenderer::destroy(*gui.renderer);
    gui.renderer = nullptr;
    if (gui.resourceProvider)
        CEGUI::OgreRenderer::destroyOgreResourceProvider(
            *static_cast<CEGUI::OgreResourceProvider*>(gui.resourceProvider));
    gui.resourceProvider = nullptr;
    if (gui.imageCodec)
        CEGUI::OgreRenderer::destroyOgreImageCodec(*static_cast<CEGUI::OgreImageCodec*>(gui.imageCodec));
    gui.imageCodec = nullptr;
}
