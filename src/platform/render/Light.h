// Scene lighting: directional lights shine along their transform's forward; ambient lights add a flat
// colour everywhere. With no light at all the renderer uses a soft default from above.
#pragma once
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace platform {

enum class LightType { Directional, Ambient };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;

    Vector3 direction() const; // world direction the light travels

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
