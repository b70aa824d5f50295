// Debug-build GL error reporting: one console line per error code, with the call site.
#include "engine/src/gl.h"

#include <string>

#include "platform/platform.h"

namespace eng {

namespace {
const char* ErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM: return "invalid enum";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_STACK_OVERFLOW: return "stack overflow";
        case GL_STACK_UNDERFLOW: return "stack underflow";
        case GL_OUT_OF_MEMORY: return "out of memory";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        default: return "unknown error";
    }
}
}  // namespace

void CheckGLErrors(const char* where) {
    // A bounded loop: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) return;
        Print(std::string("GL error in ") + where + ": " + ErrorName(e));
    }
}

}  // namespace eng
