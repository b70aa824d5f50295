// GLFW offers no hint for the minimise and maximise boxes, so the request goes to the window
// manager directly through the Motif hints property that X window managers read.
#include "engine/src/window_decorations.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace eng {

namespace {
// The property's layout: flags, functions, decorations, input mode, status.
struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
constexpr unsigned long kHintFunctions = 1, kHintDecorations = 2;
constexpr unsigned long kFuncMove = 4, kFuncClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16;
}  // namespace

void RequestTitleBarOnly(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    Window xwindow = glfwGetX11Window(window);
    if (!display || !xwindow) return;
    MotifHints hints{kHintFunctions | kHintDecorations, kFuncMove | kFuncClose,
                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    Atom property = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xwindow, property, property, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hints), 5);
    XFlush(display);
}

}  // namespace eng
