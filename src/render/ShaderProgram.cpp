/*
 * Compiles a vertex and a fragment source and links them into one program, which the object owns
 * until its destructor deletes it. Both stages get the same version header, chosen by the context
 * kind, and the first step that fails ends the build with the driver's log in the error text.
 */
#include "render/ShaderProgram.h"

namespace mm {

namespace {

GLuint Compile(const GlApi& gl, GLenum kind, bool es, const char* source, std::string& error) {
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // GL joins the two strings, so the version line comes first, as GLSL requires.
    const char* parts[] = {header, source};
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program)
        gl->DeleteProgram(program);
}

bool ShaderProgram::Build(bool es, const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(*gl, GL_VERTEX_SHADER, es, vertex, error);
    if (!vs)
        return false;
    const GLuint fs = Compile(*gl, GL_FRAGMENT_SHADER, es, fragment, error);
    if (!fs) {
        gl->DeleteShader(vs);
        return false;
    }
    program = gl->CreateProgram();
    gl->AttachShader(program, vs);
    gl->AttachShader(program, fs);
    gl->LinkProgram(program);
    // An attached shader is only marked here; GL frees it once the program is deleted.
    gl->DeleteShader(vs);
    gl->DeleteShader(fs);
    GLint ok = 0;
    gl->GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl->GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        return false;
    }
    return true;
}

}  // namespace mm
