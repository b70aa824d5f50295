// Polled keyboard and mouse input: GLFW callbacks count presses and track held keys, buttons,
// the pointer and the wheel; the queries pump events first, then read and clear.
#include "engine/src/input.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/engine.h"
#include "engine/src/keymap.h"
#include "engine/src/window.h"

namespace {

constexpr int kButtonCount = 4;   // 1 left, 2 right, 3 middle (index 0 unused)

struct InputState {
    int keyHits[eng::kVirtualKeyCount] = {};
    int keysHeld[eng::kVirtualKeyCount] = {};  // physical keys holding the code (shift: both sides)
    int buttonHits[kButtonCount] = {};
    bool buttonsDown[kButtonCount] = {};
    int x = 0, y = 0;                           // pointer, client pixels
    int lastX = 0, lastY = 0;                   // at the last speed reading
    double wheel = 0, lastWheel = 0;
};
InputState g;

void OnKey(GLFWwindow*, int key, int, int action, int) {
    // Auto-repeat is not a new press.
    if (action == GLFW_REPEAT) return;
    int codes[2];
    int n = eng::VirtualKeysFromGlfw(key, codes);
    for (int i = 0; i < n; ++i) {
        int c = codes[i];
        if (action == GLFW_PRESS) {
            ++g.keyHits[c];
            ++g.keysHeld[c];
        } else if (g.keysHeld[c] > 0) {
            --g.keysHeld[c];
        }
    }
}

int ButtonIndex(int glfwButton) {
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_LEFT: return 1;
        case GLFW_MOUSE_BUTTON_RIGHT: return 2;
        case GLFW_MOUSE_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

void OnButton(GLFWwindow*, int button, int action, int) {
    int b = ButtonIndex(button);
    if (b == 0) return;
    if (action == GLFW_PRESS) {
        ++g.buttonHits[b];
        g.buttonsDown[b] = true;
    } else {
        g.buttonsDown[b] = false;
    }
}

void OnCursor(GLFWwindow*, double x, double y) {
    g.x = (int)x;
    g.y = (int)y;
}

void OnScroll(GLFWwindow*, double, double dy) { g.wheel += dy; }

bool ValidKey(int key) { return key >= 0 && key < eng::kVirtualKeyCount; }
bool ValidButton(int b) { return b >= 1 && b < kButtonCount; }

}  // namespace

namespace eng {

void InstallInputCallbacks(GLFWwindow* window) {
    // The pointer may already be over the window: start from where it is, not from (0, 0).
    double x = 0, y = 0;
    glfwGetCursorPos(window, &x, &y);
    g.x = g.lastX = (int)x;
    g.y = g.lastY = (int)y;
    glfwSetKeyCallback(window, OnKey);
    glfwSetMouseButtonCallback(window, OnButton);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetScrollCallback(window, OnScroll);
}

void ResetInputState() { g = InputState{}; }

}  // namespace eng

void EnablePolledInput() {
    // The callbacks are installed with the canvas; this starts from a clean state.
    FlushKeys();
    FlushMouse();
}

void PollSystem() { eng::PumpEvents(); }

int KeyHit(int key) {
    eng::PumpEvents();
    if (!ValidKey(key)) return 0;
    int n = g.keyHits[key];
    g.keyHits[key] = 0;
    return n;
}

int KeyDown(int key) {
    eng::PumpEvents();
    return ValidKey(key) && g.keysHeld[key] > 0 ? 1 : 0;
}

int MouseHit(int button) {
    eng::PumpEvents();
    if (!ValidButton(button)) return 0;
    int n = g.buttonHits[button];
    g.buttonHits[button] = 0;
    return n;
}

int MouseDown(int button) {
    eng::PumpEvents();
    return ValidButton(button) && g.buttonsDown[button] ? 1 : 0;
}

int MouseX() {
    eng::PumpEvents();
    return g.x;
}

int MouseY() {
    eng::PumpEvents();
    return g.y;
}

int MouseXSpeed() {
    eng::PumpEvents();
    int d = g.x - g.lastX;
    g.lastX = g.x;
    return d;
}

int MouseYSpeed() {
    eng::PumpEvents();
    int d = g.y - g.lastY;
    g.lastY = g.y;
    return d;
}

int MouseZSpeed() {
    eng::PumpEvents();
    int d = (int)(g.wheel - g.lastWheel);
    g.lastWheel += d;
    return d;
}

void MoveMouse(int x, int y) {
    TGadget* canvas = eng::CurrentCanvas();
    if (canvas && canvas->window && canvas->window->glfw) {
        glfwSetCursorPos(canvas->window->glfw, x, y);
    }
    // The pointer reads the new place at once, before the window system reports the move.
    g.x = x;
    g.y = y;
}

void FlushKeys() {
    eng::PumpEvents();
    for (int i = 0; i < eng::kVirtualKeyCount; ++i) g.keyHits[i] = g.keysHeld[i] = 0;
}

void FlushMouse() {
    eng::PumpEvents();
    for (int i = 0; i < kButtonCount; ++i) {
        g.buttonHits[i] = 0;
        g.buttonsDown[i] = false;
    }
    g.lastX = g.x;
    g.lastY = g.y;
    g.lastWheel = g.wheel;
}
