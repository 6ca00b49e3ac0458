// One linked GL program, written once in GLSL ES 3.00 and given the desktop version line when the
// context is a core one.
#pragma once

#include <string>

#include "render/GlApi.h"

namespace mm {

class ShaderProgram {
public:
    ShaderProgram(const GlApi& gl) : gl(&gl) {}
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // `vertex` and `fragment` are sources without a version line; false with `error` set.
    bool Build(bool es, const char* vertex, const char* fragment, std::string& error);
    GLint Uniform(const char* name) const { return gl->GetUniformLocation(program, name); }
    void Use() const { gl->UseProgram(program); }

private:
    const GlApi* gl;
    GLuint program = 0;
};

}  // namespace mm
