/*
 * Stores named properties in a small list searched linearly by name. Setters go through Slot,
 * which finds or appends an entry in this material alone, while getters use the const Find, which
 * also looks through the chain of bases, so a shared base is read but never written.
 */
#include "platform/render/Material.h"

namespace platform {

Material::Prop* Material::Find(const std::string& name) {
    for (auto& p : m_props)
        if (p.name == name) return &p;
    return nullptr;
}

const Material::Prop* Material::Find(const std::string& name) const {
    // A chain of bases is walked iteratively, at most a few deep; a cycle stops after that.
    const Material* m = this;
    // The nearest material wins: this one first, then up to seven bases.
    for (int depth = 0; m && depth < 8; ++depth, m = m->base.get())
        for (auto& p : m->m_props)
            if (p.name == name) return &p;
    return nullptr;
}

Material::Prop& Material::Slot(const std::string& name) {
    if (Prop* p = Find(name)) return *p;
    // The append may move the list, so a Prop pointer or reference must not be kept across a call
    // to Slot.
    m_props.push_back(Prop{name, Vector4(1), nullptr, false});
    return m_props.back();
}

void Material::SetColor(const std::string& name, Color c) { Slot(name).value = c.ToVec4(); }

Color Material::GetColor(const std::string& name) const {
    const Prop* p = Find(name);
    return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color::White();
}

void Material::SetFloat(const std::string& name, float v) { Slot(name).value = Vector4(v, 0, 0, 0); }

float Material::GetFloat(const std::string& name, float fallback) const {
    const Prop* p = Find(name);
    return p ? p->value.x : fallback;
}

void Material::SetVector(const std::string& name, Vector4 v) { Slot(name).value = v; }

Vector4 Material::GetVector(const std::string& name) const {
    const Prop* p = Find(name);
    return p ? p->value : Vector4(0);
}

void Material::SetTexture(const std::string& name, TexturePtr t) {
    Prop& p = Slot(name);
    p.texture = std::move(t);
    p.isTexture = true;
}

TexturePtr Material::GetTexture(const std::string& name) const {
    const Prop* p = Find(name);
    // A property set here only as a colour or number has no texture, and hides one of the same
    // name in the base.
    return p ? p->texture : nullptr;
}

bool Material::HasProperty(const std::string& name) const { return Find(name) != nullptr; }

} // namespace platform
