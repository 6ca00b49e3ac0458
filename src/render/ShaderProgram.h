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

    // Asks the driver to compile and link `vertex` and `fragment`, sources without a version line;
    // Check waits for it. Apart, so that the driver (in a browser, another process) builds the
    // programs while the game does other work.
    void Start(bool es, const char* vertex, const char* fragment);
    // False with `error` set, the vertex shader's fault first, then the fragment's, then the link's.
    bool Check(std::string& error);
    GLint Uniform(const char* name) const { return gl->GetUniformLocation(program, name); }
    void Use() const { gl->UseProgram(program); }

private:
    void DeleteShaders();

    const GlApi* gl;
    GLuint vertexShader = 0, fragmentShader = 0;  // until checked
    GLuint program = 0;
};

}  // namespace mm
