// OpenGL access for the GPU side: GLEW's declarations and the debug-build error check.
#pragma once

#include <GL/glew.h>

namespace eng {

// Prints one console line for every pending GL error, naming the call site, and clears them.
void CheckGLErrors(const char* where);

}  // namespace eng

// Every GL call sequence ends with ENG_CHECK_GL in debug builds; release builds skip the query.
#ifndef NDEBUG
#define ENG_CHECK_GL(where) eng::CheckGLErrors(where)
#else
#define ENG_CHECK_GL(where) ((void)0)
#endif
