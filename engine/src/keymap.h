// GLFW key codes to the Windows virtual-key codes that polled input reports.
#pragma once

namespace eng {

constexpr int kVirtualKeyCount = 256;

// The virtual-key codes of a GLFW key: `codes` receives up to two (a modifier reports both its
// generic and its left/right code); returns how many were written (0 for an unmapped key).
int VirtualKeysFromGlfw(int glfwKey, int codes[2]);

}  // namespace eng
