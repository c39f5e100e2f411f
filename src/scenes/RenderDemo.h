// A stand-in scene for the window until the game's own scenes draw: a lit, spinning tube segment with a
// ring and trail particles, built only from engine parts. The screenshot and render benchmark use it.
#pragma once

namespace scenes {

// Builds the demo into the active scene.
void BuildRenderDemo();

} // namespace scenes
