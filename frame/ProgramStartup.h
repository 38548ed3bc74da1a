#pragma once
// Start-up and teardown steps that both programs take the same way: the logs and the root,
// the resource locations of "resources.cfg", and the GUI system that draws the mouse cursor.

#include <string>

namespace CEGUI
{
class ImageCodec;
class OgreRenderer;
class ResourceProvider;
class System;
}
namespace Ogre
{
class LogManager;
class OverlaySystem;
class RenderWindow;
class Root;
class Timer;
}

// The renderer's root with its logs: "Ogre.log" written to its file only (its console echo would
// bury the program's own lines) and "log.txt" as the default log, opened with "Log file opened".
// The overlay system is created before any resource script is parsed.
struct RendererRoot
{
    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::OverlaySystem* overlaySystem = nullptr;
};
RendererRoot CreateRendererRoot();

// Adds every entry of the file as a resource location: section = group, key = type, value =
// location. A missing file raises the renderer's exception.
void AddResourceLocations(const std::string& configFile);

// The GUI system on the render window with the "TaharezLook" cursor and an empty root window.
struct GuiSystem
{
    CEGUI::OgreRenderer* renderer = nullptr;
    CEGUI::System* system = nullptr;
    CEGUI::ResourceProvider* resourceProvider = nullptr;
    CEGUI::ImageCodec* imageCodec = nullptr;
    unsigned long lastPulseMs = 0;
};
GuiSystem StartGuiSystem(Ogre::RenderWindow* window, Ogre::Timer* timer);
// Feeds the started GUI the time since the last pulse, so the cursor animates and fades.
void PulseGuiSystem(GuiSystem& gui, Ogre::Timer* timer);
// Destroys whatever of the GUI exists, system before renderer; safe on a partial start.
void StopGuiSystem(GuiSystem& gui);
