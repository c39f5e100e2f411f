// Shader programs: compiling, linking and looking up the uniforms the passes set.
#include <stdexcept>

#include "platform/render/gl/GLRenderBackend_internal.h"

namespace platform {

using namespace gl_detail;

namespace {

// Returns a compiled shader that the caller must delete. On failure the shader is deleted first
// and the driver's log, cut to the buffer's size, goes into the exception.
unsigned Compile(GLenum type, const std::string& src) {
    unsigned s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log);
    }
    return s;
}

} // namespace

// Makes one program variant from a pair of sources and stores its uniform locations, so the passes
// never look up names while drawing.
GLRenderBackend::Program GLRenderBackend::Build(const char* vertex, const char* fragment,
                                                const char* defines) {
    // The version line has to come before any other code, so the header goes first, then the
    // defines, then the source. Both stages get the same defines.
    const std::string head = std::string(gl_api::SHADER_HEADER) + defines;
    unsigned vs = Compile(GL_VERTEX_SHADER, head + vertex);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, head + fragment);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader link failed: ") + log);
    }
    // Names the program does not use give -1, which the passes test for.
    auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    p.viewProj = loc("uViewProj");
    p.color = loc("_Color");
    p.mainTex = loc("_MainTex");
    p.mainST = loc("_MainTex_ST");
    p.emission = loc("_EmissionColor");
    p.gloss = loc("_Glossiness");
    p.ambient = loc("uAmbient");
    p.lightCount = loc("uLightCount");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.cameraPos = loc("uCameraPos");
    p.fog = loc("uFog");
    p.indentmap = loc("_Indentmap");
    p.indentColor = loc("_IndentColor");
    p.indentStrength = loc("_IndentStrength");
    p.hasTexture = loc("uHasTexture");
    p.screen = loc("uScreen");
    // glUniform1i writes to the program in use, so it is bound for a moment. Sampler units stay
    // with the program: main texture on 0, indent map on 1.
    glUseProgram(p.id);
    if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
    if (p.indentmap >= 0) glUniform1i(p.indentmap, 1);
    glUseProgram(0);
    return p;
}

} // namespace platform
