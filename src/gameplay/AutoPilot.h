// The built-in pilot: plays the game through the scripted pointer only, as a finger would (or, with
// `Controls::Keys`, through the arrow keys and Space, as a desktop player would). `Good` reads
// where the next ring's gaps are and drags toward the nearest; `Bad` drags toward a random spot of each
// ring that is not a gap (a red part when the ring has one), with a shaky hand, so it hits rings.
#pragma once
#include <cstdint>

#include "platform/input/ScriptedInput.h"

namespace Snake {

class SDObstacle;
class SDLevelManager;

class AutoPilot {
public:
    enum class Skill { Good, Bad };
    static constexpr float LOSE_PANEL_READ_SECONDS = 0.6f; // game seconds before the replay tap
    enum class Controls { Pointer, Keys };
    explicit AutoPilot(Skill skill, uint32_t seed = 1, Controls controls = Controls::Pointer);

    // Once per frame, before the engine samples the input.
    void Update(platform::ScriptedInput& input, int screenWidth, int screenHeight);

    // Roll (radians, in (-pi, pi]) of the gap of `ring` nearest to `headAngle`; false when it has none.
    static bool NearestGap(const SDObstacle& ring, float headAngle, float& gapAngle);

private:
    // Horizontal drag in pixels for this frame.
    float Steer(const SDLevelManager& lm);
    // The spin (radians per second) the pilot wants now, and the pivot's current spin.
    float WantedSpin(const SDLevelManager& lm, float& spin);
    void UpdateKeys(platform::ScriptedInput& input, SDLevelManager* lm);
    void HoldOnly(platform::ScriptedInput& input, platform::KeyCode key);
    float BadTarget(const SDObstacle& ring, float headAngle);
    float NextRandom(); // in [0, 1)

    Skill m_skill;
    Controls m_controls;
    uint64_t m_state;
    int m_tapFrames = 0;                   // frames the replay tap is held
    bool m_answering = false;              // a tap on a prompt's answer is under way
    float m_losePanelSeen = -1;            // game time the lose panel was first seen (-1: not shown)
    const SDObstacle* m_badRing = nullptr; // the ring the bad pilot has picked a spot on
    float m_badAngle = 0;                  // that spot's roll, radians
};

} // namespace Snake
