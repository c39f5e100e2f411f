// GLSL sources of the built-in shaders (the version line comes from GLApi.h): lit, unlit, tube (lit, darkened where the indent map's alpha is
// stamped), particles, UI and the full-screen overlay.
#pragma once

namespace platform::glsl {

extern const char* const MeshVertex;
extern const char* const LitFragment;   // compiled with TUBE defined for the tube shader
extern const char* const UnlitFragment;
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
extern const char* const UIVertex;
extern const char* const UIFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;

} // namespace platform::glsl
