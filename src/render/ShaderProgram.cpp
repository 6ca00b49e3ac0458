/*
 * Builds a GL program in two phases that share the shader and program names. Start only issues the
 * compile and link calls and reads no status back; Check asks for the result and, on failure,
 * looks for the stage to blame. The shader objects live from Start until Check, or until the
 * destructor if Check never runs.
 */
#include "render/ShaderProgram.h"

namespace mm {

namespace {

GLuint Compile(const GlApi& gl, GLenum kind, bool es, const char* source) {
    const char* header = es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    // GLSL wants the version line ahead of any other code, so the header goes first.
    const char* parts[] = {header, source};
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    DeleteShaders();
    if (program)
        gl->DeleteProgram(program);
}

void ShaderProgram::DeleteShaders() {
    // Zeroing each name makes a repeat call harmless, as when the destructor follows Check.
    for (GLuint* shader : {&vertexShader, &fragmentShader})
        if (*shader) {
            gl->DeleteShader(*shader);
            *shader = 0;
        }
}

void ShaderProgram::Start(bool es, const char* vertex, const char* fragment) {
    vertexShader = Compile(*gl, GL_VERTEX_SHADER, es, vertex);
    fragmentShader = Compile(*gl, GL_FRAGMENT_SHADER, es, fragment);
    program = gl->CreateProgram();
    gl->AttachShader(program, vertexShader);
    gl->AttachShader(program, fragmentShader);
    gl->LinkProgram(program);
}

bool ShaderProgram::Check(std::string& error) {
    // A program links only when both shaders compiled, so one question answers for all three while
    // they build; in a browser each is a round trip to the GPU's process.
    GLint ok = 0;
    gl->GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) {
        // The linked program keeps its executable; attached shaders are only marked for deletion
        // until it goes.
        DeleteShaders();
        return true;
    }
    for (const auto& [shader, kind] :
         {std::pair{vertexShader, "vertex"}, std::pair{fragmentShader, "fragment"}}) {
        gl->GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl->GetShaderInfoLog(shader, sizeof log, nullptr, log);
            error = std::string(kind) + " shader: " + log;
            DeleteShaders();
            return false;
        }
    }
    // Both stages compiled, so the fault lies between them, such as mismatched varyings.
    DeleteShaders();
    char log[2048] = {};
    gl->GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    return false;
}

}  // namespace mm
