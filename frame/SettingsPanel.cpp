/*
 * Draws the settings panel and the message label once a loop turn and turns clicks into setting
 * changes. Frame drives it: it feeds ImGui the mouse, notes the body under the pointer, draws, and
 * last clears the buttons the panel has used. The widgets keep no copy of a setting: they read it
 * from mSource at every draw and pass a new value through Send to the channel, so a refused change
 * simply does not show. mEveryBody and mPickedBody choose the body for both directions.
 */
#include "frame/SettingsPanel.h"

#include "frame/input/InputHandler.h"

#include "MonotonicClock.h"

#include <OgreImGuiOverlay.h>
#include <OgreOverlayManager.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace Frame
{

namespace
{
constexpr float kPanelWidth = 330.0f;
constexpr float kMargin = 10.0f;
constexpr float kButtonWidth = 24.0f;
constexpr float kValueColumn = 170.0f;
constexpr float kBodyListHeight = 76.0f;
constexpr float kControlsPanelRoom = 245.0f;  // the controls panel at the top left, and a gap
// Keeps a message readable in a narrow window, where the room left between the side panels would
// shrink towards nothing.
constexpr float kShortestMessageWrap = 200.0f;
const ImVec4 kRefusalColour(1.0f, 0.45f, 0.4f, 1.0f);
const ImVec4 kHeadingColour(0.75f, 0.9f, 1.0f, 1.0f);

// NoInputs keeps the label from capturing the mouse, so clicks on it still reach the scene.
constexpr ImGuiWindowFlags kLabelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

void Heading(const char* text)
{
    ImGui::Spacing();
    ImGui::TextColored(kHeadingColour, "%s", text);
    ImGui::Separator();
}
}  // namespace

// The overlay comes first because its constructor creates the ImGui context that GetIO needs. The
// fonts go in before show, as the overlay builds its font texture when first shown.
SettingsPanel::SettingsPanel(SettingsChannel& channel, SettingsSource source, const FrameCost* cost)
    : mChannel(channel), mSource(std::move(source)), mCost(cost)
{
    mOverlay = new Ogre::ImGuiOverlay();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the panel is written to disk: no window positions, no log.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The small built-in font for the panel (the first font is the default), the overlays'
    // TrueType font for the labels.
    io.Fonts->AddFontDefault();
    try
    {
        mLabelFont = mOverlay->addFont("DemoFont", "General");
    }
    catch (const Ogre::Exception&)
    {
        // A missing font is not fatal: DrawMessages then stays with the default font.
        mLabelFont = nullptr;
    }
    mOverlay->setZOrder(300);
    Ogre::OverlayManager::getSingleton().addOverlay(mOverlay);
    mOverlay->show();
}

SettingsPanel::~SettingsPanel()
{
    // The manager owns the overlay, so it is destroyed through it, and left alone if the manager
    // has already gone.
    if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr())
        overlays->destroy(mOverlay);
}

void SettingsPanel::ShowMessage(const std::string& text)
{
    mMessage = text;
    // A new message replaces the old one and restarts the time: 4.0 s becomes 4,000,000,000 ns,
    // which needs the 64-bit type.
    mMessageUntil = Platform::MonotonicNanoseconds() + static_cast<std::int64_t>(kMessageSeconds * 1e9);
}

void SettingsPanel::Frame(InputHandler& input, bool paused)
{
    ImGuiIO& io = ImGui::GetIO();
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    // The handler holds fractions of the window and ImGui wants pixels: 0.5 across an 800-pixel
    // viewport gives 400.
    io.MousePos = ImVec2(input.mMousePosition.x * overlays.getViewportWidth(),
                         input.mMousePosition.y * overlays.getViewportHeight());
    for (int b = 0; b < InputHandler::kButtonCount; ++b)
    {
        // A click quicker than one refresh reads as pressed but not down: ImGui sees it down
        // now and up in the next frame, as a click needs both.
        bool down = input.mMouseDown[b] && !mWatchOnly;
        if (input.mMousePressed[b] && !down && !mWatchOnly)
        {
            down = true;
            mReleasePending[b] = true;
        }
        else
            mReleasePending[b] = false;
        io.MouseDown[b] = down;
    }
    Ogre::ImGuiOverlay::NewFrame();

    // NewFrame has just worked this out from the mouse fed above; it is kept because the buttons
    // are cleared only after drawing.
    const bool overPanel = io.WantCaptureMouse;
    if (!overPanel && !mEveryBody && mSource.bodyUnderCursor)
    {
        // Picking stops while the pointer is over the panel, so the body stays chosen on the way
        // to a button. Pointing at empty space (-1) keeps the last one too.
        const int body = mSource.bodyUnderCursor();
        if (body >= 0)
            mPickedBody = body;
    }
    if (mVisible)
        DrawPanel();
    DrawMessages(paused);
    // Ended here, so that a frame the overlay does not draw leaves ImGui ready for the next.
    ImGui::EndFrame();

    // This comes after drawing, so ImGui has had the click, and before the step, so the scene does
    // not. The middle button passes through. In a replay the recorded buttons must reach the
    // simulation unchanged.
    if (overPanel && !mWatchOnly)
        for (int b : {0, 1})
        {
            input.mMouseDown[b] = false;
            input.mMousePressed[b] = false;
        }
}

int SettingsPanel::TargetBody() const
{
    return mEveryBody ? SettingChange::kEveryBody : mPickedBody;
}

void SettingsPanel::Send(Setting setting, double value, bool everyBody)
{
    SettingChange change;
    change.setting = setting;
    change.value = value;
    change.body = everyBody ? SettingChange::kEveryBody : TargetBody();
    // Without a picked body there is nothing to aim at, so the change stops here. World settings
    // pass everyBody and skip this test.
    if (!everyBody && !mEveryBody && mPickedBody < 0)
    {
        mRefusal = "no body under the cursor yet: point at one";
        return;
    }
    // An empty answer means the change was accepted, which also clears an earlier refusal.
    mRefusal = mChannel.Send(change);
}

void SettingsPanel::Stepper(const char* label, Setting setting, double step, const char* format)
{
    // These belong to the whole world, so they are read and sent for every body and work even when
    // no body is picked.
    const bool global = setting == Setting::Gravity || setting == Setting::StepsPerFrame ||
                        setting == Setting::SlowMotion;
    const double value = mSource.value(setting, global ? SettingChange::kEveryBody : TargetBody());
    // ImGui identifies a button by its label; without this scope the "-" and "+" of all steppers
    // would clash.
    ImGui::PushID(label);
    ImGui::TextUnformatted(label);
    ImGui::SameLine(kValueColumn);
    // The step starts from the full value, not the rounded text: 1.20 with a step of 0.05 sends
    // 1.15. No range is checked here; the channel's refusal is shown instead.
    if (ImGui::Button("-", ImVec2(kButtonWidth, 0)))
        Send(setting, value - step, global);
    ImGui::SameLine();
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    ImGui::Text("%7s", text);
    ImGui::SameLine();
    if (ImGui::Button("+", ImVec2(kButtonWidth, 0)))
        Send(setting, value + step, global);
    ImGui::PopID();
}

void SettingsPanel::Switch(const char* label, Setting setting)
{
    // The checkbox flips only this local copy. The next draw reads the setting again, so a refused
    // change springs back.
    bool on = mSource.value(setting, TargetBody()) != 0.0;
    if (ImGui::Checkbox(label, &on))
        Send(setting, on ? 1.0 : 0.0);
}

void SettingsPanel::DrawPanel()
{
    const ImGuiIO& io = ImGui::GetIO();
    // Placed anew each frame to follow the window's size: at 800 pixels wide the left edge is at
    // 800 - 330 - 10 = 460.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - kPanelWidth - kMargin, kMargin), ImGuiCond_Always);
    // Equal least and greatest widths fix the width, while the height follows the content up to
    // the window less both margins.
    ImGui::SetNextWindowSizeConstraints(ImVec2(kPanelWidth, 0), ImVec2(kPanelWidth, io.DisplaySize.y - 2 * kMargin));
    ImGui::SetNextWindowBgAlpha(0.8f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (!ImGui::Begin("Settings (Tab hides)", nullptr, flags))
    {
        // ImGui requires End after Begin even when Begin returns false.
        ImGui::End();
        return;
    }

    ImGui::TextUnformatted("Changes apply to");
    if (ImGui::RadioButton("every body", mEveryBody))
        mEveryBody = true;
    ImGui::SameLine();
    if (ImGui::RadioButton("the body under the cursor", !mEveryBody))
        mEveryBody = false;
    if (!mEveryBody)
    {
        if (mPickedBody >= 0)
            ImGui::Text("Body %d (%d terminals)", mPickedBody, mSource.figures(mPickedBody).terminals);
        else
            ImGui::TextDisabled("no body under the cursor yet");
    }

    Heading("Shape matching");
    Stepper("Neighbourhood width", Setting::NeighborhoodWidth, 1.0, "%.0f");
    if (mSource.hasFracture)
    {
        // Read once for both buttons. A radio button also reports a click when already selected,
        // and the second test keeps that from sending a change that changes nothing.
        const bool leastSquares = mSource.value(Setting::SolverMode, TargetBody()) != 0.0;
        if (ImGui::RadioButton("averaged", !leastSquares) && leastSquares)
            Send(Setting::SolverMode, 0.0);
        ImGui::SameLine();
        if (ImGui::RadioButton("least squares", leastSquares) && !leastSquares)
            Send(Setting::SolverMode, 1.0);

        Heading("Fracture and collisions");
        Switch("fracture", Setting::Fracturing);
        Stepper("Shortest link (rest)", Setting::RestLengthMultMin, 0.05, "%.2f");
        Stepper("Longest link (rest)", Setting::RestLengthMultMax, 0.05, "%.2f");
        Stepper("Largest bend (rad)", Setting::AngleDifMax, 0.05, "%.2f");
        Switch("terminal collisions", Setting::Collisions);
    }

    Heading("World");
    Stepper("Gravity per step", Setting::Gravity, 0.01, "%.3f");
    Stepper("Steps per frame", Setting::StepsPerFrame, 1.0, "%.0f");
    Stepper("A step every k frames", Setting::SlowMotion, 1.0, "%.0f");
    const bool paused = mSource.value(Setting::Paused, SettingChange::kEveryBody) != 0.0;
    if (ImGui::Button(paused ? "Resume" : "Pause", ImVec2(80, 0)))
        Send(Setting::Paused, paused ? 0.0 : 1.0, true);
    ImGui::SameLine();
    // The local paused does not change when the button above is clicked, so BeginDisabled and
    // EndDisabled stay paired within the frame.
    if (!paused)
        ImGui::BeginDisabled();
    if (ImGui::Button("Single step", ImVec2(100, 0)))
        Send(Setting::SingleStep, 1.0, true);
    if (!paused)
        ImGui::EndDisabled();

    // The refusal stays until the next change is sent.
    if (!mRefusal.empty())
    {
        ImGui::PushStyleColor(ImGuiCol_Text, kRefusalColour);
        ImGui::TextWrapped("Refused: %s", mRefusal.c_str());
        ImGui::PopStyleColor();
    }

    Heading("Frame cost (ms per frame)");
    if (mCost)
    {
        const FrameCostFigures& f = mCost->Figures();
        ImGui::Text("physics %.2f  bodies %.2f  rendering %.2f", f.Milliseconds(FramePhase::Physics),
                    f.Milliseconds(FramePhase::MeshBodies), f.Milliseconds(FramePhase::Rendering));
    }

    Heading("Bodies");
    // Calling an empty std::function would throw, so a source without bodyCount gives a table with
    // headings only.
    const int count = mSource.bodyCount ? mSource.bodyCount() : 0;
    if (ImGui::BeginTable("bodies", 4,
                          ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV,
                          ImVec2(0, kBodyListHeight)))
    {
        // Keeps the heading row in place while the bodies scroll beneath it.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("body");
        ImGui::TableSetupColumn("terminals");
        ImGui::TableSetupColumn("regions");
        ImGui::TableSetupColumn("pieces");
        ImGui::TableHeadersRow();
        for (int b = 0; b < count; ++b)
        {
            const BodyFigures figures = mSource.figures(b);
            ImGui::TableNextRow();
            if (!mEveryBody && b == mPickedBody)
                ImGui::TableSetBgColor(ImGuiTableBgTarget_RowBg0, IM_COL32(80, 80, 30, 255));
            ImGui::TableNextColumn();
            ImGui::Text("%d", b);
            ImGui::TableNextColumn();
            ImGui::Text("%d", figures.terminals);
            ImGui::TableNextColumn();
            ImGui::Text("%d", figures.regions);
            ImGui::TableNextColumn();
            ImGui::Text("%d", figures.pieces);
        }
        // Unlike End, EndTable may be called only when BeginTable returned true.
        ImGui::EndTable();
    }
    ImGui::End();
}

void SettingsPanel::DrawMessages(bool paused)
{
    const ImGuiIO& io = ImGui::GetIO();
    // The text is not erased when its time is up; the deadline alone hides it.
    const bool message = !mMessage.empty() && Platform::MonotonicNanoseconds() < mMessageUntil;
    if (!paused && !message)
        return;
    if (mLabelFont)
        ImGui::PushFont(mLabelFont);
    // The pivot of 0.5 centres the label on the window's middle whatever its width.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, 2.0f * kMargin), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowBgAlpha(0.6f);
    if (ImGui::Begin("##messages", nullptr, kLabelFlags))
    {
        if (paused)
            ImGui::TextColored(ImVec4(1.0f, 0.85f, 0.3f, 1.0f), "Paused");
        if (message)
        {
            // Wrapped short of the controls panel at the top left, so that neither hides the other.
            ImGui::PushTextWrapPos(std::max(kShortestMessageWrap, io.DisplaySize.x - 2.0f * kControlsPanelRoom));
            ImGui::TextUnformatted(mMessage.c_str());
            ImGui::PopTextWrapPos();
        }
    }
    ImGui::End();
    if (mLabelFont)
        ImGui::PopFont();
}

}  // namespace Frame
