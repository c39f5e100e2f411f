#include "platform/render/gl/GLShaders.h"

namespace platform::glsl {

// Diffuse light and fog are worked out per vertex: a full-screen tube on a software rasteriser cannot
// afford a light loop and an exp() per pixel. Meshes are tessellated finely enough for that (the tube
// every few units along its length). A software rasteriser pays per pixel for every interpolated float,
// so each variant hands its pixels as few as it can: the plain lit mesh gets its colour, light and fog
// folded into two lit colours and the fog amount; the tube, seen from inside only, one tint and the fog;
// only glossy materials pay for normals and positions, for their per-pixel highlight.
//   TUBE:   pixel = (texel * tint + emission * (1 - fog)) * indent + fog colour * fog
//   GLOSSY: the full path, a highlight per light per pixel
//   UNLIT:  texel * colour * vertex colour
//   else:   pixel = texel * (front or back) + emission * (1 - fog) + fog colour * fog
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;     // per instance: locations 4-7
layout(location = 8) in mat3 aNormalMat; // per instance: locations 8-10
uniform mat4 uViewProj;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
uniform vec4 uFog; // rgb colour, a = density per unit (0: none)
#if defined(TUBE)
out vec4 vUV;        // xy: the texture's, zw: the trail map's
out vec4 vTintFog;   // rgb: colour * light * (1 - fog), a: fog
#elif defined(GLOSSY)
out vec2 vUV;
out vec4 vColor;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLightFront;
out vec3 vLightBack;
out float vFog;
#elif defined(UNLIT)
out vec2 vUV;
out vec4 vColor;
#else
out vec2 vUV;
out vec4 vFrontAlpha; // rgb: colour * front light * (1 - fog), a: the colours' alpha
out vec4 vBackFog;    // rgb: the same for the back face, a: fog
#endif
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * w;
    vec2 uv = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
#if defined(UNLIT)
    vUV = uv;
    vColor = aColor;
#else
    vec3 n = normalize(aNormalMat * aNormal);
    vec3 front = uAmbient, back = uAmbient;
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        // Half-Lambert keeps the shadowed side readable on a phone screen.
        float d = dot(n, -uLightDir[i]) * 0.5 + 0.5;
        front += uLightColor[i] * (d * d);
        back += uLightColor[i] * ((1.0 - d) * (1.0 - d));
    }
    // Squared-exponential fog: clear close by, thick towards the far end of the tube.
    float fd = uFog.a * length(uCameraPos - w.xyz);
    float fog = uFog.a > 0.0 ? 1.0 - exp(-fd * fd) : 0.0;
#if defined(TUBE)
    vUV = vec4(uv, aUV);
    vTintFog = vec4(_Color.rgb * front * (1.0 - fog), fog);
#elif defined(GLOSSY)
    vUV = uv;
    vColor = aColor;
    vNormal = n;
    vWorld = w.xyz;
    vLightFront = front;
    vLightBack = back;
    vFog = fog;
#else
    vUV = uv;
    vec4 c = _Color * aColor;
    vFrontAlpha = vec4(c.rgb * front * (1.0 - fog), c.a);
    vBackFog = vec4(c.rgb * back * (1.0 - fog), fog);
#endif
#endif
}
)";

const char* const LitFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform vec4 uFog;
out vec4 fragColor;
#if defined(TUBE)
in vec4 vUV;
in vec4 vTintFog;
uniform sampler2D _Indentmap;
uniform vec4 _IndentColor;
uniform float _IndentStrength;
void main() {
    // Covering most of the screen: two texels and a few multiplies. The trail map starts clear (or
    // white) and darkens where stamps land: its alpha says whether a pixel was stamped, its lightness
    // how deep.
    vec4 texel = texture(_MainTex, vUV.xy);
    vec4 im = texture(_Indentmap, vUV.zw);
    float k = clamp(im.a * (1.0 - im.g) * _IndentStrength, 0.0, 1.0);
    vec3 indent = 1.0 + (_IndentColor.rgb - 1.0) * k;
    float fog = vTintFog.a;
    fragColor = vec4((texel.rgb * vTintFog.rgb + _EmissionColor.rgb * (1.0 - fog)) * indent + uFog.rgb * fog,
                     texel.a * _Color.a);
}
#elif defined(GLOSSY)
in vec2 vUV;
in vec4 vColor;
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLightFront;
in vec3 vLightBack;
in float vFog;
uniform float _Glossiness;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
void main() {
    vec4 base = texture(_MainTex, vUV) * _Color * vColor;
    vec3 rgb = base.rgb * (gl_FrontFacing ? vLightFront : vLightBack);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);
    for (int i = 0; i < 4; ++i) {
        if (i >= uLightCount) break;
        vec3 h = normalize(v - uLightDir[i]);
        rgb += uLightColor[i] * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness;
    }
    rgb += _EmissionColor.rgb;
    rgb = mix(rgb, uFog.rgb, vFog);
    fragColor = vec4(rgb, base.a);
}
#else
in vec2 vUV;
in vec4 vFrontAlpha;
in vec4 vBackFog;
void main() {
    vec4 texel = texture(_MainTex, vUV);
    vec3 lit = gl_FrontFacing ? vFrontAlpha.rgb : vBackFog.rgb;
    float fog = vBackFog.a;
    fragColor = vec4(texel.rgb * lit + _EmissionColor.rgb * (1.0 - fog) + uFog.rgb * fog, texel.a * vFrontAlpha.a);
}
#endif
)";

const char* const UnlitFragment = R"(
in vec2 vUV;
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
