// Asks the window manager for a title bar with the window menu and the close box only: no
// sizing frame, no minimise or maximise box. Call it while the window is still unmapped.
#pragma once

struct GLFWwindow;

namespace eng {
void RequestTitleBarOnly(GLFWwindow* window);
}
