/*
 * Picks the shader header by the API kind of the current context and turns pending GL errors into
 * exceptions.
 */
#include "platform/gl/GlApi.h"

#include <fmt/format.h>

#include "platform/Errors.h"

namespace platform::gl {

GlApi DetectApi() {
#if defined(__EMSCRIPTEN__)
    return GlApi::Es30;  // WebGL 2
#else
    return epoxy_is_desktop_gl() ? GlApi::Core33 : GlApi::Es30;
#endif
}

const char* ApiName(GlApi api) { return api == GlApi::Core33 ? "GL 3.3 core" : "GLES 3.0"; }

std::string ShaderPrologue(GlApi api) {
    if (api == GlApi::Core33) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
}

void CheckGlError(const char* where) {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return;
    // Several error flags can be pending; draining them keeps a later check from blaming the wrong
    // place. Only the first is reported.
    while (glGetError() != GL_NO_ERROR) {
    }
    throw InvalidOperationError(fmt::format("GL error 0x{:04x} in {}", static_cast<unsigned>(first), where));
}

}  // namespace platform::gl
