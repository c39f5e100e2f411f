// What the GL backend's sources share: material property names, the cache's purge age, uniform setters.
#pragma once
#include <string>

#include "platform/render/gl/GLApi.h"
#include "platform/render/gl/GLRenderBackend.h"

namespace platform::gl_detail {

inline const std::string COLOR = "_Color", MAIN_TEX = "_MainTex", MAIN_ST = "_MainTex_ST",
                         EMISSION = "_EmissionColor", GLOSS = "_Glossiness", INDENTMAP = "_Indentmap",
                         INDENT_COLOR = "_IndentColor", INDENT_STRENGTH = "_IndentStrength", CULL = "_Cull",
                         ADDITIVE = "_Additive", FOG_COLOR = "_FogColor", FOG_DENSITY = "_FogDensity",
                         ZWRITE = "_ZWrite";

inline constexpr int PURGE_AFTER_FRAMES = 300;
// Mesh vertex arrays: attributes 0-3 per vertex, then per instance the model matrix (four columns) and
// the normal matrix (three), INSTANCE_FLOATS floats in all.
inline constexpr unsigned INSTANCE_ATTRIB = 4;
inline constexpr size_t INSTANCE_FLOATS = 16 + 9;

inline void SetVec4(int loc, Vector4 v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}
inline void SetColor(int loc, Color c) {
    SetVec4(loc, c.ToVec4());
}

} // namespace platform::gl_detail
