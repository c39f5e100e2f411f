/*
 * Enabled lights enter a shared registry and leave it when disabled; direction is read from the
 * transform on each call.
 */
#include "platform/render/Light.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

Vector3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() { RenderRegistry::Add(RenderRegistry::lights(), this); }
void Light::OnDisable() { RenderRegistry::Remove(RenderRegistry::lights(), this); }

} // namespace platform
