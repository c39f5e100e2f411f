#include "gameplay/AutoPilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/UIGate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/AdsNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIHandler.h"
#include "ui/UIPage.h"

namespace Snake {

using namespace platform;

namespace {
constexpr float PI = 3.14159265f;

float Wrap(float a) {
    while (a > PI)
        a -= 2 * PI;
    while (a <= -PI)
        a += 2 * PI;
    return a;
}

float AngleOf(Vector3 p) {
    return std::atan2(p.y, p.x);
}
} // namespace

std::optional<AutoPilot::Style> AutoPilot::Style::Parse(std::string_view text) {
    if (text.empty() || text == "good") return Style{};
    if (text == "bad") return Style{Skill::Bad, 1};
    if (text == "idle") return Style{Skill::Idle, 1};
    constexpr std::string_view PREFIX = "skill:";
    if (text.substr(0, PREFIX.size()) != PREFIX) return std::nullopt;
    const std::string number(text.substr(PREFIX.size()));
    if (number.empty() || number.size() > 12 || number.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const float level = std::strtof(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !(level >= 0 && level <= 1)) return std::nullopt;
    return Style{Skill::Good, level};
}

std::string AutoPilot::Style::Name() const {
    if (skill == Skill::Bad) return "bad";
    if (skill == Skill::Idle) return "idle";
    if (level >= 1) return "good";
    char text[24];
    std::snprintf(text, sizeof text, "skill:%.2f", static_cast<double>(level));
    return text;
}

// Skill 0 is a first-time player: almost half a second late, up to 50 degrees beside the middle of a
// gap, and frozen for up to 0.6 s at three rings in five. The faults fall off slowly with skill (as its
// square root), so that only the top of the scale plays without fault.
AutoPilot::Hand AutoPilot::Hand::ForLevel(float level) {
    const float u = std::sqrt(1 - Mathf::Clamp01(level));
    return Hand{0.45f * u, 0.9f * u, 0.6f * u, 0.6f * u};
}

AutoPilot::AutoPilot(Skill skill, uint32_t seed, Controls controls) : AutoPilot(Style{skill, 1}, seed, controls) {}

AutoPilot::AutoPilot(Style style, uint32_t seed, Controls controls)
    : m_skill(style.skill), m_hand(Hand::ForLevel(style.skill == Skill::Good ? style.level : 1)),
      m_controls(controls), m_state(seed ? seed : 1) {
    NextRun();
}

// Where the ready snake is when the start tap comes: anywhere round the tube for a player who only taps
// (it circles at one radian a second), a little later than at once for a hesitant one.
void AutoPilot::NextRun() {
    m_readySince = -1;
    if (m_skill == Skill::Idle)
        m_startDelay = NextRandom() * 2 * PI;
    else if (m_hand.freezeSeconds > 0)
        m_startDelay = m_hand.freezeSeconds * 2 * NextRandom();
    m_seen.fill(Seen{});
    m_handRing = nullptr;
    m_frozenUntil = -1;
}

// The ready run waits for the start tap until the start delay has passed.
bool AutoPilot::StartTapDue() {
    const float now = platform::Time().time;
    if (m_readySince < 0) m_readySince = now;
    return now - m_readySince >= m_startDelay;
}

float AutoPilot::NextRandom() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<float>(m_state >> 40) / static_cast<float>(1ull << 24);
}

// A slot's gap lies where the diamond it holds sits; with no diamond child, along the slot's own down axis
// (the head rides at roll 0 on the pivot's downward side).
bool AutoPilot::NearestGap(const SDObstacle& ring, float headAngle, float& gapAngle) {
    bool found = false;
    float bestErr = 10;
    for (const auto& slot : ring.m_pickups) {
        if (!slot) continue;
        const Transform& tm = slot->transform();
        Vector3 dir = tm.rotation() * Vector3(0, -1, 0);
        for (const Transform* child : tm.children()) {
            const Vector3 d = child->position() - tm.position();
            if (d.x * d.x + d.y * d.y > 1) {
                dir = child->position();
                break;
            }
        }
        const float a = AngleOf(dir);
        const float err = std::fabs(Wrap(a - headAngle));
        if (err < bestErr) {
            bestErr = err;
            gapAngle = a;
            found = true;
        }
    }
    return found;
}

// A random spot of the ring away from its gaps: one of its deadly parts when it has any.
float AutoPilot::BadTarget(const SDObstacle& ring, float headAngle) {
    std::vector<float> deadly;
    for (const Transform* child : ring.transform().children()) {
        if (child->gameObject().tag().find("DeathObj") == std::string::npos) continue;
        if (auto* mc = child->gameObject().GetComponent<MeshCollider>(); mc && mc->sharedMesh())
            deadly.push_back(AngleOf(child->TransformPoint(mc->sharedMesh()->bounds().center)));
    }
    if (!deadly.empty()) return deadly[static_cast<size_t>(NextRandom() * deadly.size()) % deadly.size()];
    for (int attempt = 0; attempt < 16; ++attempt) {
        const float a = Wrap((NextRandom() * 2 - 1) * PI);
        float gap = 0;
        if (!NearestGap(ring, a, gap) || std::fabs(Wrap(gap - a)) > 0.6f) return a;
    }
    return headAngle;
}

float AutoPilot::Steer(const SDLevelManager& lm) {
    float spin = 0;
    const float wanted = WantedSpin(lm, spin);
    // Spin change this frame: drags against the spin count three times.
    const float delta = wanted - spin;
    if (lm.m_player->m_speedFactor <= 0) return 0;
    float dx = delta / lm.m_player->m_speedFactor;
    if (spin * dx < 0) dx /= 3;
    return Mathf::Clamp(dx, -60.f, 60.f);
}

float AutoPilot::WantedSpin(const SDLevelManager& lm, float& spin) {
    const SDPlayer& player = *lm.m_player;
    spin = 0;
    if (!player.m_snakeHeadBody || !player.m_bodyTest || !lm.m_currentLevel) return 0;
    const Vector3 head = player.m_snakeHeadBody->transform().position();
    const float headAngle = AngleOf(head);
    // The next ring still ahead of (or around) the head.
    const SDObstacle* next = nullptr;
    for (const auto& ob : lm.m_currentLevel->m_currentObs) {
        if (!ob || !ob->gameObject().activeInHierarchy() || ob->m_movOut) continue;
        const float z = ob->transform().position().z;
        if (z < head.z - 0.6f) continue;
        if (!next || z < next->transform().position().z) next = ob.get();
    }
    spin = player.m_bodyTest->angularVelocity().z;
    float wanted = 0;
    if (next) {
        float target = 0;
        bool aim = true;
        if (m_skill == Skill::Good) {
            bool frozen = false;
            aim = HandTarget(next, headAngle, target, frozen);
            if (frozen) return spin; // the hand stays where it is
        } else {
            if (next != m_badRing) {
                m_badRing = next;
                m_badAngle = BadTarget(*next, headAngle);
            }
            target = m_badAngle;
        }
        if (aim) wanted = Mathf::Clamp(Wrap(target - headAngle) * 6.f, -6.f, 6.f);
    }
    if (m_skill == Skill::Bad) wanted += (NextRandom() * 2 - 1) * 2.f; // a shaky hand
    return wanted;
}

bool AutoPilot::HandTarget(const SDObstacle* next, float headAngle, float& target, bool& frozen) {
    float gap = 0;
    const bool any = next && NearestGap(*next, headAngle, gap);
    if (m_hand.reactionSeconds <= 0 && m_hand.aimError <= 0 && m_hand.hesitation <= 0) {
        target = gap;
        return any;
    }
    const float now = platform::Time().time;
    m_seen[m_seenNext] = Seen{now, next, gap, any};
    m_seenNext = (m_seenNext + 1) % m_seen.size();
    // The newest sight at least the reaction time old.
    const Seen* seen = nullptr;
    for (size_t i = 1; i <= m_seen.size(); ++i) {
        const Seen& s = m_seen[(m_seenNext + m_seen.size() - i) % m_seen.size()];
        if (s.time < 0 || s.time > now) break;
        if (now - s.time >= m_hand.reactionSeconds) {
            seen = &s;
            break;
        }
    }
    if (!seen || !seen->any) return false;
    if (seen->ring != m_handRing) {
        // A new ring reaches the hand: where it will aim beside the gap, and whether it freezes first.
        m_handRing = seen->ring;
        m_handOffset = (NextRandom() * 2 - 1) * m_hand.aimError;
        if (NextRandom() < m_hand.hesitation) m_frozenUntil = now + NextRandom() * m_hand.freezeSeconds;
    }
    frozen = now < m_frozenUntil;
    // Against the gap as seen then, the head as it is now.
    target = seen->gap + m_handOffset;
    return true;
}

void AutoPilot::HoldOnly(ScriptedInput& input, KeyCode key) {
    for (KeyCode k :
         {KeyCode::Left, KeyCode::Right, KeyCode::Space, KeyCode::Escape, KeyCode::Down, KeyCode::Return})
        if (k != key && input.keyHeld(k)) input.ReleaseKey(k);
    if (key != KeyCode::COUNT && !input.keyHeld(key)) input.PressKey(key);
}

// Keys only steer at one rate, so the pilot holds a key while it is off target and lets go on target
// (letting go stops the spin at once, as lifting a finger does).
void AutoPilot::UpdateKeys(ScriptedInput& input, SDLevelManager* lm) {
    if (m_tapFrames > 0) {
        if (--m_tapFrames == 0) HoldOnly(input, KeyCode::COUNT);
        return;
    }
    // A prompt over the game: the keys serve it. Escape answers "not now"; if that does not close it,
    // the first button is focused and pressed.
    if (UIGate::ModalOpen()) {
        HoldOnly(input, KeyCode::COUNT);
        const KeyCode steps[] = {KeyCode::Escape, KeyCode::Down, KeyCode::Return};
        input.PressKey(steps[m_promptStep++ % 3]);
        m_tapFrames = 20; // held briefly, then a pause while the page fades
        return;
    }
    m_promptStep = 0;
    if (!lm || !lm->m_player || !lm->IsGameReady() || lm->IsFinished()) {
        HoldOnly(input, KeyCode::COUNT);
        if (lm && lm->IsFinished() && m_readySince >= 0) NextRun();
        if (lm && lm->IsFinished() && lm->m_losePanel && lm->m_losePanel->activeSelf()) {
            // As with the finger: the panel is read first (the moment the game may show an advert).
            if (m_losePanelSeen < 0) m_losePanelSeen = platform::Time().time;
            if (platform::Time().time - m_losePanelSeen < LOSE_PANEL_READ_SECONDS) return;
            m_losePanelSeen = -1;
            input.PressKey(KeyCode::Space); // the tap that replays
            m_tapFrames = 1;
        }
        return;
    }
    if (!lm->IsGameStarted()) {
        if (!StartTapDue()) return;
        input.PressKey(KeyCode::Space); // the tap that starts the run
        m_tapFrames = 1;
        return;
    }
    if (m_skill == Skill::Idle) return;
    float spin = 0;
    const float wanted = WantedSpin(*lm, spin);
    constexpr float ON_TARGET = 0.5f; // wanted spin below which the head is close enough to the gap
    HoldOnly(input, wanted > ON_TARGET    ? KeyCode::Right
                    : wanted < -ON_TARGET ? KeyCode::Left
                                          : KeyCode::COUNT);
}

void AutoPilot::Update(ScriptedInput& input, int screenWidth, int screenHeight) {
    const Vector2 centre(screenWidth * 0.5f, screenHeight * 0.35f);
    SDLevelManager* lm = SDLevelManager::I;
    if (m_controls == Controls::Keys) {
        UpdateKeys(input, lm);
        return;
    }
    if (m_tapFrames > 0) {
        if (--m_tapFrames == 0) input.Release();
        return;
    }
    // A prompt over the game (the rating question, a notice) is answered as a player who plays on would.
    if (Zuv::UIHandler* ui = Zuv::UIHandler::I(); ui && ui->HaveModalNode()) {
        if (input.held()) {
            input.Release();
            return;
        }
        for (const char* answer : {"ExitButton", "GotItButton"})
            for (auto& b : ui->m_lasMenu ? ui->m_lasMenu->m_buttons : std::vector<Ref<Button>>{})
                if (b && b->gameObject().activeInHierarchy() && b->gameObject().name() == answer) {
                    input.Press(b->GetComponent<RectTransform>()->worldRect().center());
                    m_tapFrames = 1;
                    return;
                }
        return;
    }
    if (!lm || !lm->m_player) {
        if (input.held()) input.Release();
        return;
    }
    // A full-screen advert covers the game: wait until it has gone.
    if (platform::AdsNetwork::Get().IsShowingFullScreen()) {
        if (input.held()) input.Release();
        return;
    }
    if (lm->IsFinished()) {
        if (m_readySince >= 0) NextRun();
        if (input.held()) {
            input.Release();
            return;
        }
        // A lost run waits for a tap on the lose panel, which comes once the player has read it (after
        // the moment the game may show an advert).
        if (lm->m_losePanel && lm->m_losePanel->activeSelf()) {
            if (m_losePanelSeen < 0) m_losePanelSeen = platform::Time().time;
            if (platform::Time().time - m_losePanelSeen < LOSE_PANEL_READ_SECONDS) return;
            m_losePanelSeen = -1;
            input.Press(centre);
            m_tapFrames = 1;
        }
        return;
    }
    if (!lm->IsGameReady()) return;
    if (!lm->IsGameStarted() && !input.held() && !StartTapDue()) return;
    if (m_skill == Skill::Idle && lm->IsGameStarted()) {
        if (input.held()) input.Release(); // the one tap, and then hands off
        return;
    }
    if (!input.held()) {
        input.Press(centre); // held without movement: starts the run without turning
        return;
    }
    const float dx = Steer(*lm);
    Vector2 p = input.position();
    // A finger at the screen's edge lifts and comes back to the middle.
    if (p.x + dx < 0 || p.x + dx > static_cast<float>(screenWidth)) {
        input.Release();
        return;
    }
    input.MoveBy({dx, 0});
}

} // namespace Snake
