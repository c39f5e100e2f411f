#include "platform/render/gl/GLShaders.h"

namespace platform::glsl {

const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 _MainTex_ST;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec2 vRawUV;
out vec4 vColor;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vRawUV = aUV;
    vUV = aUV * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* const LitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec2 vRawUV;
in vec4 vColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uCameraPos;
uniform vec4 uFog; // rgb colour, a = density per unit (0: none)
#ifdef TUBE
uniform sampler2D _Indentmap;
uniform vec4 _IndentColor;
uniform float _IndentStrength;
#endif
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, vUV) * _Color * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);
    vec3 diffuse = uAmbient;
    vec3 spec = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l = -uLightDir[i];
        // Half-Lambert keeps the shadowed side readable on a phone screen.
        float d = dot(n, l) * 0.5 + 0.5;
        diffuse += uLightColor[i] * (d * d);
        if (_Glossiness > 0.0) {
            vec3 h = normalize(l + v);
            spec += uLightColor[i] * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * _Glossiness) * _Glossiness;
        }
    }
    vec3 rgb = base.rgb * diffuse + spec + _EmissionColor.rgb;
#ifdef TUBE
    float k = clamp(texture(_Indentmap, vRawUV).a * _IndentStrength, 0.0, 1.0);
    rgb = mix(rgb, _IndentColor.rgb, k);
#endif
    if (uFog.a > 0.0) {
        float f = 1.0 - exp(-uFog.a * length(uCameraPos - vWorld));
        rgb = mix(rgb, uFog.rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = vec4(rgb, base.a);
}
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
