#pragma once
// The OpenGL API for this build: libepoxy (desktop GL 3.3 core or GLES 3.0, resolved at run time)
// on the desktop, the GLES 3.0 header (WebGL 2) in the browser. Every GL file includes this one.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
