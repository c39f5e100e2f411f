/*
 * Runs one ring from placement to pass or hit. SetUp places it, OnStart shows it enlarged and
 * picks its turn, and OnUpdate shrinks it to full size before playing that turn. SetOut handles a
 * ring that was passed and SetCollide one that was hit; both set m_isDirty when the ring is spent
 * but not broken by the hit, and SetCollide ignores such a ring. Fever mode and the hit colour
 * come from SDRunContext::I, which may be null.
 */
#include "gameplay/SDObstacle.h"

#include "foundation/ZuvObjectPool.h"
#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDRunContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace Snake {

using platform::Color;
using platform::Vector3;
namespace Mathf = platform::Mathf;

namespace {
float GetPositiveAngle(float a) { return a < 0 ? a + 360.f : a; }
float GetNegativeAngle(float a) { return a > 180.f ? a - 360.f : a; }
// Eases in and out with zero speed at both ends; input outside 0 to 1 is clamped.
float SmoothStep(float t) {
    t = Mathf::Clamp01(t);
    return t * t * t * (t * (6.f * t - 15.f) + 10.f);
}
// Has to agree with IsInFeverMode in SDLevelManager, which tests for more than 3.
constexpr int FEVER_COUNT = 4;
// The blink ends once the colour is this close to the hit colour (a fixed-rate lerp never lands exactly).
constexpr float BLINK_DONE = 1.f / 512.f;
} // namespace

// Fills both lists in one pass, so an index means the same pickup in each.
void SDObstacle::OnValidate() {
    m_pickups.clear();
    m_slotRolls.clear();
    for (SDDiamondPickup* p : gameObject().GetComponentsInChildren<SDDiamondPickup>(true)) {
        m_pickups.emplace_back(p);
        m_slotRolls.push_back(p->transform().localEulerAngles().z);
    }
}

float SDObstacle::GetDiff() const { return Mathf::Clamp01(m_diff / 10.f); }

int SDObstacle::GetWeight(float diff) const {
    // A ring easier than diff loses weight with the gap: 0.5 against 0.675 gives t = -0.5 and half
    // the weight, and a gap of 0.35 leaves none. Harder rings keep their full weight.
    float t = (GetDiff() - std::min(diff, 0.85f)) / 0.35f;
    if (t >= 0) t = 0;
    float w = m_weight + m_weight * t;
    // The fraction is dropped, so a weight of 1 falls to 0 as soon as it is reduced.
    return w < 0 ? 0 : static_cast<int>(w);
}

float SDObstacle::GetRandomRot() const {
    if (m_slotRolls.empty()) return 0;
    int i = SDLevelEntity::RanRange(static_cast<int>(m_slotRolls.size()));
    return GetNegativeAngle(m_slotRolls[static_cast<size_t>(i)]);
}

// Adds baseRot to each slot's roll and returns the sum nearest zero: 30 with slots at 90 and 300
// gives 120 and -30, so -30. Without slots the result is 1000000.
float SDObstacle::GetNearRot(float baseRot) const {
    float best = 1000000.f;
    for (float slot : m_slotRolls) {
        float a = GetNegativeAngle(GetPositiveAngle(baseRot) + GetPositiveAngle(slot));
        if (std::fabs(a) < std::fabs(best)) best = a;
    }
    return best;
}

int SDObstacle::GetRandomBehavior(float diff) {
    // At zero difficulty about a third of the draws settle on Normal here; the rest go on to the
    // even draw below.
    if (diff <= 0 && platform::Random::value() <= 0.35f) return Normal;
    return platform::Random::Range(0, 10000000) % Count;
}

void SDObstacle::SetUp(const SDObstacleData& data, Color c) {
    auto& t = transform();
    t.SetLocalPosition(data.p);
    t.SetLocalEulerAngles(data.r);
    m_behavior = data.bh;
    t.SetLocalScale(Vector3(1));
    SetUpColor(c);
    int shown = data.GetPickupIndex(static_cast<int>(m_pickups.size()));
    // An index that matches no pickup switches them all off.
    for (size_t i = 0; i < m_pickups.size(); ++i)
        if (m_pickups[i]) m_pickups[i]->gameObject().SetActive(static_cast<int>(i) == shown);
}

void SDObstacle::SetUpColor(Color c) {
    if (!m_isEndGame && m_obRenderer) m_obRenderer->material().SetColor(c);
    m_color = c;
}

bool SDObstacle::InFeverMode() {
    return SDRunContext::I && SDRunContext::I->GetPerfectCount() >= FEVER_COUNT;
}

Vector3 SDObstacle::CameraEuler() const {
    return m_cameraFollow ? m_cameraFollow->localEulerAngles() : Vector3(0);
}

void SDObstacle::OnStart(float diff) {
    if (m_isStarted) return;
    // Larger turns come with difficulty, up to full range at 0.55.
    float k = Mathf::Clamp01(diff / 0.55f);
    m_cameraFollow = SDRunContext::I ? SDRunContext::I->CameraRig() : nullptr;
    m_isStarted = true;
    auto& t = transform();
    t.SetLocalScale(Vector3(1.75f, 1.75f, 1.f));
    gameObject().SetActive(true);
    m_rot = t.localEulerAngles();
    m_cameraRot = CameraEuler();
    m_isDirty = false;
    m_dir = Mathf::Sign(platform::Random::value() - 0.5f);
    m_angleOffset = 0;
    switch (m_behavior) {
    case RotateAndChangeDir: m_angleOffset = k * platform::Random::Range(45.f, 90.f) + 45.f; break;
    case RotateAtBegin:
        m_angleOffset = k * platform::Random::Range(135.f, 325.f) + 45.f;
        // Starts rolled back by the offset that RunMotion adds again, so the turn leads to the
        // laid-out roll: 90 with offset 60 and direction 1 starts at 30. RotateAndChangeDir needs
        // no such start, as its swing returns.
        m_rot.z -= m_angleOffset * m_dir;
        break;
    case Rotate:
        m_angleOffset = k * platform::Random::Range(45.f, 135.f) + 45.f;
        m_rot.z -= m_angleOffset * m_dir;
        break;
    default: break;
    }
    t.SetLocalEulerAngles(m_rot);
    // A negative timer marks the shrinking phase, during which RunMotion is not called.
    m_timer = -1;
}

void SDObstacle::OnUpdate() {
    if (!m_isStarted) return;
    auto& t = transform();
    Vector3 s = platform::Lerp(t.localScale(), Vector3(1), 5.f * platform::Time().deltaTime);
    // The motion waits until the scale is within one percent of full size, then takes the angles
    // of that moment as its base.
    if (m_timer < 0 && platform::Magnitude(s) <= 1.01f * platform::Magnitude(Vector3(1))) {
        m_timer = 0;
        m_rot = t.localEulerAngles();
        m_cameraRot = CameraEuler();
    }
    if (m_timer >= 0) RunMotion();
    t.SetLocalScale(s);
}

void SDObstacle::RunMotion() {
    if (m_behavior != Rotate && m_behavior != RotateAtBegin && m_behavior != RotateAndChangeDir) return;
    // The frame that carries the timer past 1 still applies the full turn, since tt is clamped;
    // later frames stop here.
    if (m_timer > 1 || m_angleOffset <= 0) return;
    float r = m_behavior == RotateAtBegin ? 135.f : 75.f;
    // Small turns finish sooner: a Rotate offset of 60 gives rate 1.25 and takes 0.8 seconds,
    // while 75 or more takes one second.
    float rate = Mathf::Clamp(r / m_angleOffset, 1.f, 1.25f);
    Vector3 camNow = CameraEuler();
    Vector3 camDelta = camNow - m_cameraRot;
    m_timer += rate * platform::Time().deltaTime;
    float tt = Mathf::Clamp01(m_timer);
    // The sine rises and falls back to 0, which brings RotateAndChangeDir back to its starting
    // roll.
    float f = m_behavior == Rotate ? tt : m_behavior == RotateAtBegin ? SmoothStep(tt) : std::sin(tt * 3.1415927f);
    transform().SetLocalEulerAngles(Vector3(m_rot.x, m_rot.y, m_rot.z + f * m_angleOffset * m_dir) + camDelta);
    m_cameraRot = camNow;
}

void SDObstacle::UpdateMovOut() {
    if (!m_movOut) return;
    Vector3 p = transform().localPosition();
    p.z -= 25.f * platform::Time().deltaTime;
    transform().SetLocalPosition(p);
}

void SDObstacle::SetOut() {
    m_movOut = true;
    m_isDirty = true;
    if (InFeverMode()) {
        Broken(false);
        if (SDRunContext::I) SDRunContext::I->PlaySound("FireBurn", 1);
        gameObject().SetActive(false);
    }
}

// Returns true when the ring gives way, false when it holds or was already spent.
bool SDObstacle::SetCollide() {
    if (m_isDirty) return false;
    SDRunContext* run = SDRunContext::I;
    if (run) run->PlaySound("Collide", 1);
    // Fever has to be tested before ResetPerfectCount, because InFeverMode reads that same count.
    if (m_isEndGame || InFeverMode()) {
        gameObject().SetActive(false);
        Broken(!m_isEndGame);
        if (run) {
            run->ResetPerfectCount();
            run->PlaySound("FireModeHit", 1);
        }
        return true;
    }
    Blink();
    if (run) run->ResetPerfectCount();
    m_isDirty = true;
    return false;
}

void SDObstacle::Blink() {
    if (m_isEndGame || !m_obRenderer || m_blink.IsRunning()) return;
    // The routine needs an active owner; a ring switched off has nothing to show anyway.
    if (!gameObject().activeInHierarchy()) return;
    m_blink = StartCoroutine(BlinkRoutine());
}

platform::Routine SDObstacle::BlinkRoutine() {
    for (;;) {
        // Checked again each frame, as the renderer or the run may be gone after the wait.
        if (!m_obRenderer || !SDRunContext::I) co_return;
        platform::Material& mat = m_obRenderer->material();
        Color hit = SDRunContext::I->HitColor();
        Color cur = mat.color();
        Color d = hit - cur;
        if (std::max({std::fabs(d.r), std::fabs(d.g), std::fabs(d.b), std::fabs(d.a)}) <= BLINK_DONE) {
            mat.SetColor(hit);
            co_return;
        }
        // At 60 frames per second each step closes about 42 percent of the remaining difference,
        // so a gap of 0.8 takes about 12 frames.
        mat.SetColor(platform::Lerp(cur, hit, 25.f * platform::Time().deltaTime));
        co_await platform::NextFrame();
    }
}

void SDObstacle::Broken(bool collide) {
    if (SDRunContext::I) SDRunContext::I->SetFireModeCollideColor(!collide);
    if (m_brokenPool) {
        if (platform::GameObject* pieces = m_brokenPool->Get()) {
            // The pool stands at the scene's root: world placement, as a copy made under the ring and
            // then let go.
            auto& pt = pieces->transform();
            pt.SetPositionAndRotation(transform().position(), transform().rotation());
            pt.SetLocalScale(transform().lossyScale() * 0.75f);
            pieces->SetActive(true);
            return;
        }
    }
    // Used when there is no pool or the pool hands out nothing.
    if (!m_brokenObjTemplate || !m_brokenObjTemplate->valid()) return;
    platform::GameObject* pieces = platform::Instantiate(*m_brokenObjTemplate, &transform());
    if (!pieces) return;
    auto& pt = pieces->transform();
    pt.SetLocalPosition(Vector3(0));
    pt.SetLocalRotation(platform::Quaternion(1, 0, 0, 0));
    pt.SetLocalScale(Vector3(0.75f));
    // Created under the ring to take its placement, then released so that switching the ring off
    // does not hide the pieces.
    pt.SetParent(nullptr, true);
}

} // namespace Snake
