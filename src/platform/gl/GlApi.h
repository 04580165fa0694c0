#pragma once
// Which OpenGL flavour the current context speaks, and the shader prologue that goes with it.
// Every shader source is written once in the common subset of GLSL 3.30 core and GLSL ES 3.00;
// the prologue (version line and default precisions) is chosen at run time.
#include "platform/gl/Gl.h"

#include <string>

namespace platform::gl {

enum class GlApi { Core33, Es30 };

// The flavour of the context current on this thread (desktop GL -> Core33, GLES -> Es30).
GlApi DetectApi();
const char* ApiName(GlApi api);

// "#version ..." and precision lines for `api`.
std::string ShaderPrologue(GlApi api);

// Throws InvalidOperationError naming `where` when the GL error flag is set (clears the flag).
void CheckGlError(const char* where);

}  // namespace platform::gl
