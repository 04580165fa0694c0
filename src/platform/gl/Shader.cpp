/*
 * Builds a linked GL program from two GLSL sources and caches its uniform locations. The
 * constructor prepends the same prologue to both sources, compiles the vertex stage, then the
 * fragment stage, and links them. A compile or link failure throws with the driver's log after
 * releasing the GL objects made so far. Construction, destruction and uniform lookups need the
 * owning GL context to be current.
 */
#include "platform/gl/Shader.h"

#include <fmt/format.h>

#include <vector>

#include "platform/Errors.h"

namespace platform::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null. A length of zero still gets one zeroed
    // byte, so the result is an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log must be read before the shader is deleted, as it goes with the object.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw InvalidOperationError(fmt::format("shader '{}' ({} stage) does not compile: {}", name,
                                                stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log));
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(GlApi api, const std::string& name, const std::string& vertexSource,
                             const std::string& fragmentSource) {
    const std::string prologue = ShaderPrologue(api);
    GLuint vs = Compile(GL_VERTEX_SHADER, prologue + vertexSource, name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, prologue + fragmentSource, name);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vertex shader is released
        // here.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = InfoLog(_program, true);
        glDeleteProgram(_program);
        _program = 0;
        throw InvalidOperationError(fmt::format("shader '{}' does not link: {}", name, log));
    }
}

ShaderProgram::~ShaderProgram() {
    if (_program) glDeleteProgram(_program);
}

GLint ShaderProgram::Uniform(const char* name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    GLint location = glGetUniformLocation(_program, name);
    // A location of -1 is cached too, so an absent uniform asks the driver only once.
    _uniforms.emplace(name, location);
    return location;
}

}  // namespace platform::gl
