#pragma once
// Focus for a child window of the main frame that is set after its opening
// (through a zero timer): only while the window is the active one, since
// focusing a control of another child makes that child active again and
// pushes back a window opened after it.
class QWidget;

namespace mivo {

// The window is the one the user works in: the active child of its client
// area, or, outside one, the active window.
bool IsActiveChildWindow(const QWidget* Window);
// Gives Control the focus when its Window is the active one.
void FocusWhenActive(const QWidget* Window, QWidget* Control);

}  // namespace mivo
