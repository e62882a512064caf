// The game's one window and the process-wide instance lock.
#pragma once
#include <string>

namespace plat {

// Takes the per-user lock named name; false when another running process holds it.
// The system drops the lock when the holder dies.
bool AcquireInstanceLock(const std::string& name);
void ReleaseInstanceLock();
const std::string& InstanceLockName();

// Brings up the window system (video and joystick); false on failure.
bool InitWindowSystem();
// The game's window as the program holds it (a handle; null while there is none).
struct Window;
// Creates the hidden borderless window; null on failure. With coverDesktop and a display it
// is made full-screen on the desktop at once, so that taking the screen later needs no
// answer from the window manager.
Window* CreateMainWindow(const std::string& title, int width, int height, bool coverDesktop = false);
bool MainWindowExists();
void ShowMainWindow();
void HideMainWindow();
bool MainWindowVisible();
void ShowCursor(bool show);
bool CursorVisible();
// Switches text input (the input method) off for the window.
void DisableTextInput();
// The size of the desktop the game window lies on; false without a display.
bool DesktopSize(int* width, int* height);
// Whether boxes and windows can really be shown (false with the dummy video driver).
bool DisplayAvailable();
// Closes the window and the window system.
void ShutdownWindowSystem();

}  // namespace plat
