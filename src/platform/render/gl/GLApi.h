// The one place that knows which GL the build draws with: OpenGL 3.3 core through libepoxy on the desktop,
// WebGL2 (OpenGL ES 3.0) in the browser. The shaders are written once in the subset both compile; each
// gets its version line and default precisions from here.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform::gl_api {

#ifdef __EMSCRIPTEN__
inline constexpr bool ES = true;
inline constexpr int MAJOR = 3, MINOR = 0;
inline constexpr const char* NAME = "OpenGL ES 3.0";
inline constexpr const char* SHADER_HEADER = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
// A WebGL2 context is ES 3.0 or it is not made at all.
inline int ContextVersion() {
    return 30;
}
#else
inline constexpr bool ES = false;
inline constexpr int MAJOR = 3, MINOR = 3;
inline constexpr const char* NAME = "OpenGL 3.3";
inline constexpr const char* SHADER_HEADER = "#version 330 core\n";
inline int ContextVersion() {
    return epoxy_gl_version();
}
#endif

} // namespace platform::gl_api
