// The built-in pilot: plays the game through the scripted pointer only, as a finger would (or, with
// `Controls::Keys`, through the arrow keys and Space, as a desktop player would). `Good` reads
// where the next ring's gaps are and drags toward the nearest; `Bad` drags toward a random spot of each
// ring that is not a gap (a red part when the ring has one), with a shaky hand, so it hits rings; `Idle`
// taps once to start and never touches the screen again. A good pilot with a skill below 1 plays as a
// person would: it sees each ring late, aims beside the gap and now and then freezes for a moment.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/ScriptedInput.h"

namespace Snake {

class SDObstacle;
class SDLevelManager;

class AutoPilot {
public:
    enum class Skill { Good, Bad, Idle };
    static constexpr float LOSE_PANEL_READ_SECONDS = 0.6f; // game seconds before the replay tap
    enum class Controls { Pointer, Keys };

    // What `--autoplay=` names: good, bad, idle or skill:S with S from 0 to 1 (skill:1 is good).
    struct Style {
        Skill skill = Skill::Good;
        float level = 1; // Good only
        static std::optional<Style> Parse(std::string_view text);
        std::string Name() const;
    };
    // The faults of a good pilot of skill `level`: none at 1, the largest at 0.
    struct Hand {
        float reactionSeconds = 0; // a ring (and where its gaps are) is seen this late
        float aimError = 0;        // the largest miss of a gap's middle, radians, drawn once per ring
        float hesitation = 0;      // chance per ring of freezing for a moment
        float freezeSeconds = 0;   // the longest such freeze
        static Hand ForLevel(float level);
    };

    explicit AutoPilot(Skill skill, uint32_t seed = 1, Controls controls = Controls::Pointer);
    explicit AutoPilot(Style style, uint32_t seed = 1, Controls controls = Controls::Pointer);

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
    void NextRun();
    bool StartTapDue();
    // The gap the pilot aims at now, as its hand allows: false while it has nothing to aim at.
    bool HandTarget(const SDObstacle* next, float headAngle, float& target, bool& frozen);

    Skill m_skill;
    Hand m_hand;
    float m_startDelay = 0;                // seconds the ready snake circles before the start tap
    float m_readySince = -1;               // game time the run became ready to start (-1: not yet)
    Controls m_controls;
    uint64_t m_state;
    int m_tapFrames = 0;                   // frames the replay tap is held
    int m_promptStep = 0;                  // keys tried on an open prompt
    float m_losePanelSeen = -1;            // game time the lose panel was first seen (-1: not shown)
    const SDObstacle* m_badRing = nullptr; // the ring the bad pilot has picked a spot on
    float m_badAngle = 0;                  // that spot's roll, radians
    // What the eyes saw, one entry a frame; the hand acts on the entry `reactionSeconds` old.
    struct Seen {
        float time = -1;
        const SDObstacle* ring = nullptr;
        float gap = 0;
        bool any = false;
    };
    std::array<Seen, 96> m_seen{};
    size_t m_seenNext = 0;
    const SDObstacle* m_handRing = nullptr; // the ring the hand is on
    float m_handOffset = 0;                 // its aim error for that ring
    float m_frozenUntil = -1;
};

} // namespace Snake
