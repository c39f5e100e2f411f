#include "platform/render/gl/GLShaders.h"

namespace platform::glsl {

// Diffuse light and fog are worked out per vertex: a full-screen tube on a software rasteriser cannot
// afford a light loop and an exp() per pixel. Meshes are tessellated finely enough for that (the tube
// every few units along its length). Only glossy materials pay for a per-pixel highlight. The tube goes
// further: its colour, emission and fog blend are folded into three vertex colours, so a tube pixel is
// two texels and a multiply-add.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 _MainTex_ST;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
uniform vec4 uFog; // rgb colour, a = density per unit (0: none)
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec2 vRawUV;
out vec4 vColor;
out vec3 vLightFront;
out vec3 vLightBack;
out float vFog;
#ifdef TUBE
// The tube's colour before its texture: the pixel is (texel * vTint + vGlow) * indent + vHaze, which is
// the lit path below with the colour, the emission and the fog blend folded in per vertex.
uniform vec4 _Color;
uniform vec4 _EmissionColor;
out vec3 vTint;
out vec3 vGlow;
out vec3 vHaze;
#endif
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(uNormalMat * aNormal);
    vNormal = n;
    vRawUV = aUV;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vec3 front = uAmbient, back = uAmbient;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        // Half-Lambert keeps the shadowed side readable on a phone screen.
        float d = dot(n, -uLightDir[i]) * 0.5 + 0.5;
        front += uLightColor[i] * (d * d);
        back += uLightColor[i] * ((1.0 - d) * (1.0 - d));
    }
    vLightFront = front;
    vLightBack = back;
    // Squared-exponential fog: clear close by, thick towards the far end of the tube.
    float fd = uFog.a * length(uCameraPos - w.xyz);
    vFog = uFog.a > 0.0 ? 1.0 - exp(-fd * fd) : 0.0;
#ifdef TUBE
    vTint = _Color.rgb * front * (1.0 - vFog);
    vGlow = _EmissionColor.rgb * (1.0 - vFog);
    vHaze = uFog.rgb * vFog;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const LitFragment = R"(
#ifdef TUBE
in vec2 vUV;
in vec2 vRawUV;
in vec3 vTint;
in vec3 vGlow;
in vec3 vHaze;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform sampler2D _Indentmap;
uniform vec4 _IndentColor;
uniform float _IndentStrength;
out vec4 fragColor;
void main() {
    // Seen from inside only, with no vertex colours, covering most of the screen: two texels and a few
    // multiplies. The indent map starts clear (or white) and darkens where stamps land: its alpha says
    // whether a pixel was stamped, its lightness how deep.
    vec4 texel = texture(_MainTex, vUV);
    vec4 im = texture(_Indentmap, vRawUV);
    float k = clamp(im.a * (1.0 - im.g) * _IndentStrength, 0.0, 1.0);
    vec3 indent = 1.0 + (_IndentColor.rgb - 1.0) * k;
    fragColor = vec4((texel.rgb * vTint + vGlow) * indent + vHaze, texel.a * _Color.a);
}
#else
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
in vec3 vLightFront;
in vec3 vLightBack;
in float vFog;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, vUV) * _Color * vColor;
    vec3 rgb = base.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
    if (_Glossiness > 0.0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(uCameraPos - vWorld);
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            vec3 h = normalize(v - uLightDir[i]);
            rgb += uLightColor[i] * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness;
        }
    }
    rgb += _EmissionColor.rgb;
    rgb = mix(rgb, uFog.rgb, vFog);
    fragColor = vec4(rgb, base.a);
}
#endif
)";

const char* const UnlitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUV) * _Color * vColor;
}
)";

const char* const ParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* const ParticleFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform int uHasTexture;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color;
    if (uHasTexture != 0) {
        c *= texture(_MainTex, vUV);
    } else {
        // A soft round spot when no sprite is given.
        float d = length(vUV * 2.0 - 1.0);
        c.a *= smoothstep(1.0, 0.35, d);
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

const char* const UIVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const UIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUV) * vColor;
}
)";

const char* const OverlayVertex = R"(
out vec2 vUV;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const OverlayFragment = R"(
in vec2 vUV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUV) * _Color;
}
)";

} // namespace platform::glsl
