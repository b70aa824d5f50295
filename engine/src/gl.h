// OpenGL access for the GPU side: GLEW's declarations and the debug-build error check.
#pragma once

#include <GL/glew.h>

namespace eng {

// Prints one console line for every pending GL error, naming the call site, and clears them.
void CheckGLErrors(const char* where);

// Mipmaps for the 2D texture bound now: BeforeMipmappedUpload ahead of glTexImage2D,
// AfterMipmappedUpload after it. Contexts without glGenerateMipmap have the texture parameter.
inline void BeforeMipmappedUpload() {
    if (!glGenerateMipmap) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
}
inline void AfterMipmappedUpload() {
    if (glGenerateMipmap) glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace eng

// Every GL call sequence ends with ENG_CHECK_GL in debug builds; release builds skip the query.
#ifndef NDEBUG
#define ENG_CHECK_GL(where) eng::CheckGLErrors(where)
#else
#define ENG_CHECK_GL(where) ((void)0)
#endif
