/* Preloaded into Velmora to stand in for a driver that lacks an OpenGL 2.0 entry point: the
 * address of glCreateProgram is not found, every other lookup goes to the real driver. The
 * window system creates its context without it, so only the canvas's check can notice. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

typedef void (*Proc)(void);

Proc glXGetProcAddressARB(const unsigned char* name) {
    static Proc (*real)(const unsigned char*);
    if (strcmp((const char*)name, "glCreateProgram") == 0) return 0;
    if (!real) real = (Proc (*)(const unsigned char*))dlsym(RTLD_NEXT, "glXGetProcAddressARB");
    return real ? real(name) : 0;
}

Proc glXGetProcAddress(const unsigned char* name) { return glXGetProcAddressARB(name); }
