// The window and canvas gadgets behind the flat API, and what the rest of the GPU side asks of
// them: the current canvas, whether a GL context is ready, and the event pump.
#pragma once

#include <string>

struct GLFWwindow;

struct TGadget {
    enum class Kind { Window, Canvas };
    Kind kind = Kind::Window;
    TGadget* window = nullptr;    // a canvas's window; not owned
    GLFWwindow* glfw = nullptr;   // a window's GLFW window and GL context; owned
    std::string title;
    int x = 0, y = 0, w = 0, h = 0;  // window: outer rectangle; canvas: place in the client area
};

namespace eng {

TGadget* CurrentCanvas();        // the canvas made current by CreateCanvas or SetGraphics
bool HasGLContext();             // a context is current and its entry points are loaded
void PumpEvents();               // processes pending window-system events (cheap when none)
void CompleteFlip();             // swaps the window of a flip whose swap is still to come

}  // namespace eng
