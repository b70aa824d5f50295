// Polled input's link to the window: the callbacks that feed key, button, pointer and wheel
// state from a GLFW window.
#pragma once

struct GLFWwindow;

namespace eng {

void InstallInputCallbacks(GLFWwindow* window);
void ResetInputState();          // all keys and buttons up, no hits, pointer at (0, 0)

}  // namespace eng
