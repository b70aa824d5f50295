// Desktop metrics, the window and canvas gadgets, the graphics set-up and Flip, over GLFW.
// The window is created with the given outer size and position: its client area is the outer
// size less the frame the window manager adds, placed so the outer rectangle lands on
// (x, y, w, h). The close box does nothing. The canvas owns the GL context (2.1 compatibility,
// entry points from GLEW) and draws into its own offscreen target (canvas_target.h). Every
// window's context shares its objects with the first one, so textures, buffers and programs
// serve whichever canvas is current.
#include "engine/src/window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/src/canvas_target.h"
#include "engine/src/font.h"
#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "engine/src/input.h"
#include "engine/src/scene.h"
#include "engine/src/shader.h"
#include "engine/src/surface_buffers.h"
#include "engine/src/texture.h"
#include "engine/src/window_decorations.h"
#include "platform/platform.h"

namespace {

struct WindowSystem {
    bool started = false;
    bool failed = false;
    std::vector<std::unique_ptr<TGadget>> gadgets;
    TGadget* canvas = nullptr;     // current; not owned
    bool glReady = false;          // GLEW loaded for the current context
    int swapInterval = -1;
    GLFWwindow* swapPending = nullptr;  // flipped without vertical sync, its swap still to come
    std::thread::id flipThread;         // the thread whose context made that flip
};
WindowSystem g;

void OnGlfwError(int, const char* description) { Print(std::string("GLFW: ") + description); }

bool StartWindowSystem() {
    if (g.started) return true;
    if (g.failed) return false;
    glfwSetErrorCallback(OnGlfwError);
    SetDelayWork(eng::CompleteFlip);
    if (!glfwInit()) {
        Print("GLFW: cannot start the window system (is a display available?)");
        g.failed = true;
        return false;
    }
    g.started = true;
    return true;
}

void OnCloseBox(GLFWwindow* window) { glfwSetWindowShouldClose(window, GLFW_FALSE); }

TGadget* AddGadget(std::unique_ptr<TGadget> gadget) {
    g.gadgets.push_back(std::move(gadget));
    return g.gadgets.back().get();
}

// The state the renderer and the 2D layer assume of a fresh context.
void InitContextState() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    eng::State().Invalidate();
    eng::State().fixedUnits =
        units < eng::kMaxTextureUnits ? (units > 0 ? units : 1) : eng::kMaxTextureUnits;
    glEnableClientState(GL_VERTEX_ARRAY);
    glFrontFace(GL_CW);               // front faces are clockwise seen from the viewer
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);           // scaled entities keep unit normals
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glAlphaFunc(GL_GREATER, 0.5f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ENG_CHECK_GL("context set-up");
}

// GLEW's entry points for the current context; false, with a line saying why, when the
// context lacks what OpenGL 2.1 and its shaders need.
bool LoadGLEntryPoints() {
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    // GLEW may leave an error from probing the context; it is not ours.
    glGetError();
    if (err != GLEW_OK) {
        Print(std::string("CreateCanvas: cannot load OpenGL: ") +
              reinterpret_cast<const char*>(glewGetErrorString(err)));
        return false;
    }
    // GLEW clears a version's flag when one of its entry points is missing.
    if (!GLEW_VERSION_2_0 || !GLEW_VERSION_2_1) {
        const GLubyte* version = glGetString(GL_VERSION);
        Print(std::string("CreateCanvas: the OpenGL 2.1 entry points are not all there (") +
              (version ? reinterpret_cast<const char*>(version) : "no version") + ")");
        return false;
    }
    return true;
}

void ReleaseGpuResources() {
    eng::ReleaseFontPages();
    eng::ReleaseTextureHandles();
    eng::ReleaseShaderPrograms();
    eng::ReleaseSurfaceBuffers();
    eng::DestroyCanvasTarget();
}

}  // namespace

namespace eng {

TGadget* CurrentCanvas() { return g.canvas; }

bool HasGLContext() { return g.canvas && g.glReady; }

void PumpEvents() {
    CompleteFlip();
    if (g.started && !g.gadgets.empty()) glfwPollEvents();
}

void CompleteFlip() {
    // Only the thread that drew the frame holds its context; a Delay elsewhere leaves it.
    if (!g.swapPending || std::this_thread::get_id() != g.flipThread) return;
    GLFWwindow* window = g.swapPending;
    g.swapPending = nullptr;
    glfwSwapBuffers(window);
}

}  // namespace eng

int DesktopWidth() {
    if (!StartWindowSystem()) return 0;
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    return mode ? mode->width : 0;
}

int DesktopHeight() {
    if (!StartWindowSystem()) return 0;
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    return mode ? mode->height : 0;
}

int DesktopClientWidth() {
    if (!StartWindowSystem() || !glfwGetPrimaryMonitor()) return 0;
    int x, y, w, h;
    glfwGetMonitorWorkarea(glfwGetPrimaryMonitor(), &x, &y, &w, &h);
    return w > 0 ? w : DesktopWidth();
}

int DesktopClientHeight() {
    if (!StartWindowSystem() || !glfwGetPrimaryMonitor()) return 0;
    int x, y, w, h;
    glfwGetMonitorWorkarea(glfwGetPrimaryMonitor(), &x, &y, &w, &h);
    return h > 0 ? h : DesktopHeight();
}

TGadget* CreateWindowGadget(const std::string& title, int x, int y, int w, int h) {
    if (!StartWindowSystem()) return nullptr;
    if (w < 1 || h < 1) {
        Print("CreateWindowGadget: " + std::to_string(w) + " x " + std::to_string(h) +
              " is not a valid size");
        return nullptr;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* share = nullptr;
    for (auto& gadget : g.gadgets)
        if (!share && gadget->glfw) share = gadget->glfw;
    GLFWwindow* win = glfwCreateWindow(w, h, title.c_str(), nullptr, share);
    if (!win) {
        Print("CreateWindowGadget: cannot open an OpenGL 2.1 window");
        return nullptr;
    }
    glfwSetWindowCloseCallback(win, OnCloseBox);
    eng::RequestTitleBarOnly(win);
    // Asked while the window is hidden, GLFW requests the frame extents from the window manager
    // (none without one): the client area is the outer size less the frame.
    int left = 0, top = 0, right = 0, bottom = 0;
    glfwGetWindowFrameSize(win, &left, &top, &right, &bottom);
    if (left || top || right || bottom)
        glfwSetWindowSize(win, std::max(1, w - left - right), std::max(1, h - top - bottom));
    glfwSetWindowPos(win, x + left, y + top);
    glfwShowWindow(win);
    glfwSetWindowPos(win, x + left, y + top);   // some window managers place on mapping
    glfwPollEvents();
    auto gadget = std::make_unique<TGadget>();
    gadget->kind = TGadget::Kind::Window;
    gadget->glfw = win;
    gadget->title = title;
    gadget->x = x;
    gadget->y = y;
    gadget->w = w;
    gadget->h = h;
    return AddGadget(std::move(gadget));
}

TGadget* CreateCanvas(TGadget* window, int x, int y, int w, int h) {
    if (!window || window->kind != TGadget::Kind::Window || !window->glfw) {
        Print("CreateCanvas: no window to put the canvas in");
        return nullptr;
    }
    auto gadget = std::make_unique<TGadget>();
    gadget->kind = TGadget::Kind::Canvas;
    gadget->window = window;
    gadget->x = x;
    gadget->y = y;
    gadget->w = std::max(1, w);
    gadget->h = std::max(1, h);
    eng::CompleteFlip();  // in the context it belongs to
    glfwMakeContextCurrent(window->glfw);
    if (!LoadGLEntryPoints()) {
        // Nothing could be drawn and no key would arrive: no canvas, as without a display.
        glfwMakeContextCurrent(g.canvas ? g.canvas->window->glfw : nullptr);
        return nullptr;
    }
    TGadget* canvas = AddGadget(std::move(gadget));
    g.canvas = canvas;
    g.glReady = true;
    InitContextState();
    eng::CreateCanvasTarget(canvas->w, canvas->h);
    eng::InstallInputCallbacks(window->glfw);
    g.swapInterval = -1;
    return canvas;
}

void ActivateGadget(TGadget* gadget) {
    if (!gadget) return;
    TGadget* window = gadget->kind == TGadget::Kind::Canvas ? gadget->window : gadget;
    if (window && window->glfw) glfwFocusWindow(window->glfw);
}

int GadgetWidth(TGadget* gadget) { return gadget ? gadget->w : 0; }
int GadgetHeight(TGadget* gadget) { return gadget ? gadget->h : 0; }

void SetGraphics(TGadget* canvas) {
    if (!canvas || canvas->kind != TGadget::Kind::Canvas || !canvas->window->glfw) return;
    if (g.canvas == canvas) return;
    eng::CompleteFlip();
    // One canvas draws at a time; its target follows it. Another window is another context,
    // whose state the cache does not know.
    glfwMakeContextCurrent(canvas->window->glfw);
    g.canvas = canvas;
    if (!g.glReady) return;
    eng::State().Invalidate();
    eng::ForgetSurfaceArrays();
    eng::CreateCanvasTarget(canvas->w, canvas->h);
}

void Graphics3D(int width, int height) {
    eng::GraphicsSize() = {width, height};
    if (eng::HasGLContext()) eng::BindCanvasTarget();
}

int GraphicsWidth() { return eng::GraphicsSize().w; }
int GraphicsHeight() { return eng::GraphicsSize().h; }

// Without vertical sync the copy to the window is issued and the swap waits for the next
// moment the program sleeps, polls, draws, grabs or flips (CompleteFlip): the software
// renderer copies meanwhile, and a Delay right after a Flip spends its time on the swap.
void Flip(int sync) {
    eng::PumpEvents();
    TGadget* canvas = g.canvas;
    if (!canvas || !g.glReady) return;
    GLFWwindow* win = canvas->window->glfw;
    if (sync != g.swapInterval) {
        glfwSwapInterval(sync);
        g.swapInterval = sync;
    }
    eng::PresentCanvas(win, canvas->x, canvas->y);
    eng::BindCanvasTarget();
    if (sync != 0) {
        glfwSwapBuffers(win);
        return;
    }
    glFlush();
    g.swapPending = win;
    g.flipThread = std::this_thread::get_id();
}

void EndGraphics() {
    if (!g.started) return;
    eng::CompleteFlip();
    if (g.canvas && g.glReady) {
        glfwMakeContextCurrent(g.canvas->window->glfw);
        ReleaseGpuResources();
    }
    for (auto& gadget : g.gadgets)
        if (gadget->glfw) glfwDestroyWindow(gadget->glfw);
    g.gadgets.clear();
    g.canvas = nullptr;
    g.glReady = false;
    eng::ResetInputState();
    glfwTerminate();
    g.started = false;
}
