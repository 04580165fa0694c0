#pragma once
// A linked GL program built from one vertex and one fragment source (without version line; the
// prologue for the current GlApi is prepended). Uniform locations are looked up once and cached.
#include "platform/gl/Gl.h"

#include <string>
#include <unordered_map>

#include "platform/gl/GlApi.h"

namespace platform::gl {

class ShaderProgram {
public:
    // Compiles and links; throws InvalidOperationError with `name` and the driver's log on failure.
    ShaderProgram(GlApi api, const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return _program; }
    void Use() const { glUseProgram(_program); }
    // -1 when the uniform does not exist (or was optimised away).
    GLint Uniform(const char* name);

private:
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace platform::gl
