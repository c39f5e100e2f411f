// A shader name plus named properties (`_Color`, `_MainTex`, `_Indentmap`, ...). Renderers share one
// material asset unless they ask for their own copy.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

// The shaders the renderer knows.
namespace Shaders {
inline constexpr const char* Lit = "Lit";
inline constexpr const char* Unlit = "Unlit";
inline constexpr const char* Tube = "Tube";         // lit, darkened where `_Indentmap` is stamped
inline constexpr const char* Particle = "Particle"; // unlit, additive or alpha
inline constexpr const char* UI = "UI";
} // namespace Shaders

class Material {
public:
    explicit Material(std::string shader = Shaders::Lit) : shader(std::move(shader)) {}

    void SetColor(const std::string& name, Color c);
    Color GetColor(const std::string& name) const; // white when absent
    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name, float fallback = 0) const;
    void SetVector(const std::string& name, Vector4 v);
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, TexturePtr t);
    TexturePtr GetTexture(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    std::string shader;
    // Properties this material does not set are read from `base`: a per-object material (the tube
    // segment's own indent map) over a shared look that others change (the pipe skin's texture).
    std::shared_ptr<const Material> base;
    bool transparent = false; // drawn after opaque geometry, back to front, blended
    int renderQueue = 2000;   // lower draws first within its pass
    std::string name;

private:
    struct Prop {
        std::string name;
        Vector4 value{1};
        TexturePtr texture;
        bool isTexture = false;
    };
    Prop* Find(const std::string& name);
    const Prop* Find(const std::string& name) const;
    Prop& Slot(const std::string& name);
    std::vector<Prop> m_props;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace platform
