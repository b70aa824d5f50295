// The canvas's offscreen framebuffer (colour and depth renderbuffers of the canvas size) and
// the copy of its visible part to the window at Flip.
#include "engine/src/canvas_target.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>

#include "engine/src/gl.h"
#include "engine/src/gl_state.h"
#include "platform/platform.h"

namespace eng {

namespace {
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0;
    int windowWidth = 0, windowHeight = 0;  // without an FBO: the client size drawn into
};
Target g;

bool HasFramebufferObjects() { return GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object; }
}  // namespace

// Deletes the GL objects only if an fbo exists, then resets the whole struct, so a second call
// does no GL work.
void DestroyCanvasTarget() {
    if (g.fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &g.fbo);
        glDeleteRenderbuffers(1, &g.color);
        glDeleteRenderbuffers(1, &g.depth);
        ENG_CHECK_GL("canvas target release");
    }
    g = Target{};
}

void CreateCanvasTarget(int width, int height) {
    DestroyCanvasTarget();
    g.w = std::max(1, width);
    g.h = std::max(1, height);
    if (!HasFramebufferObjects()) {
        Print("Canvas: no framebuffer objects, drawing straight into the window");
        return;
    }
    glGenFramebuffers(1, &g.fbo);
    glGenRenderbuffers(1, &g.color);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, g.w, g.h);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.w, g.h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.color);
    // Depth and stencil share the renderbuffer; the renderer keeps its own marks in the stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    ENG_CHECK_GL("canvas target creation");
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Print("Canvas: offscreen framebuffer incomplete, drawing straight into the window");
        int w = g.w, h = g.h;
        DestroyCanvasTarget();
        g.w = w;
        g.h = h;
        return;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BindCanvasTarget() {
    if (g.fbo) glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
}

int CanvasTargetWidth() {
    if (g.fbo) return g.w;
    return g.windowWidth > 0 ? g.windowWidth : g.w;
}

// Without an fbo the window height is known only after the first PresentCanvas; until then the
// requested canvas height stands in.
int CanvasTargetHeight() {
    if (g.fbo) return g.h;
    return g.windowHeight > 0 ? g.windowHeight : g.h;
}

void PresentCanvas(GLFWwindow* window, int x, int y) {
    int cw = 0, ch = 0;
    glfwGetFramebufferSize(window, &cw, &ch);
    if (!g.fbo) {
        g.windowWidth = cw;    // the canvas is the window's own framebuffer
        g.windowHeight = ch;
        return;
    }
    // The scissor test clips clears and blits alike.
    State().Scissor(false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.fbo);
    int vw = std::min(g.w, cw - x), vh = std::min(g.h, ch - y);
    // Only a client area that the canvas leaves partly uncovered needs its black background.
    if (x > 0 || y > 0 || vw < cw || vh < ch) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (vw > 0 && vh > 0) {
        glBlitFramebuffer(0, g.h - vh, vw, g.h, x, ch - y - vh, x + vw, ch - y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    ENG_CHECK_GL("canvas present");
}

}  // namespace eng
