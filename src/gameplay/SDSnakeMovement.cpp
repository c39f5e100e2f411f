/*
 * Keeps the body as an ordered chain in which each segment chases an anchor on the one ahead,
 * while segment 0 sits on the head. Every fixed step moves the chain, passes the pulse along and
 * then serves at most one growth request. Start builds the body at the size carried over from
 * before. If the level now asks for another size, OnLevelUp grows it by raising m_testAddBody, and
 * the game is reported ready only afterwards.
 */
#include "gameplay/SDSnakeMovement.h"
#include "ui/ZuvLocalizedText.h"

#include "progress/RunCarryOver.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDPlayer.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Label.h"

namespace Snake {

using namespace platform;

namespace {
constexpr int OBSTACLE_LAYER = 8; // the physics layer named "Obstacle"
constexpr float PULSE_HANDOVER = SnakeTarget::BODY_SCALE_TIME / SDSnakeMovement::BODY_LOOP_COUNT;
} // namespace

void SDSnakeMovement::Awake() {
    if (m_levelUpObj) m_levelUpObj->SetActive(false);
    SetLevelUpText("HUD_LEVEL_UP");
    m_bodyParts.reserve(64);
    m_scalingParts.reserve(64);
    m_collected.reserve(64);
}

void SDSnakeMovement::SetLevelUpText(const char* key) {
    Zuv::ZuvLocalizedText::Set(m_levelUpText.get(), key);
}

void SDSnakeMovement::Start() {
    if (m_snakeHeadFeverMode) m_snakeHeadFeverMode->gameObject().SetActive(false);
    if (!m_bodyParts.empty() && m_bodyParts[0]) m_bodyParts[0]->SetID(0);
    SDLevelManager* lm = SDLevelManager::I;
    const int target = (lm ? lm->GetCurrentLevel() : 1) + 1;
    bool ready = true;
    // A reference into the carried-over state, so the assignment below outlasts this object.
    int& oldSize = RunCarryOver::Current().oldSize;
    // No size carried over yet: take the wanted one directly, without the level-up show. On level
    // 3 that is 4 parts; a carried-over 3 would instead start with 3 parts and grow the fourth.
    if (oldSize < 1) {
        oldSize = target;
    } else if (oldSize != target) {
        StartCoroutine(OnLevelUp());
        ready = false;
    }
    m_beginSize = oldSize;
    // The size counts the head, which is already in the list, hence one less.
    AddBodyParts(m_beginSize - 1);
    m_testAddBody = false;
    if (ready && lm) lm->OnGameReady();
}

Routine SDSnakeMovement::OnLevelUp() {
    co_await WaitSeconds(0.5f);
    if (m_levelUpObj) m_levelUpObj->SetActive(true);
    co_await WaitSeconds(0.5f);
    if (m_levelUpObj) m_levelUpObj->SetActive(false);
    SetLevelUpText("HUD_GAIN_SIZE");
    if (m_levelUpObj) m_levelUpObj->SetActive(true);
    // Asked anew on each use, so a level that changes during the waits is still met.
    auto wanted = [] { return SDLevelManager::I ? SDLevelManager::I->GetCurrentLevel() + 1 : 0; };
    // Raises one request and waits until OnFixedUpdate has cleared it, so segments appear singly.
    // The sizes are compared again after each round, so a request that added nothing is repeated.
    while (static_cast<int>(m_bodyParts.size()) != wanted()) {
        m_testAddBody = true;
        while (m_testAddBody)
            co_await NextFrame();
    }
    // Stored only once the body has grown; from here on IsReady holds, a little before OnGameReady
    // is called.
    RunCarryOver::Current().oldSize = wanted();
    co_await WaitSeconds(0.75f);
    if (m_levelUpObj) m_levelUpObj->SetActive(false);
    if (SDLevelManager::I) SDLevelManager::I->OnGameReady();
}

void SDSnakeMovement::OnGameStart() {
    m_isGameStarted = true;
    if (m_levelUpObj) m_levelUpObj->SetActive(false);
}

void SDSnakeMovement::OnEnableFerverMode() {
    if (m_snakeHeadFeverMode) m_snakeHeadFeverMode->gameObject().SetActive(true);
}

void SDSnakeMovement::OnDisableFerverMode() {
    if (m_snakeHeadFeverMode) m_snakeHeadFeverMode->gameObject().SetActive(false);
}

void SDSnakeMovement::UpdateSkin() {
    for (auto& part : m_bodyParts)
        if (part) part->UpdateSkin();
}

// Returns null for the last segment, which is where the pulse ends.
SnakeTarget* SDSnakeMovement::GetNext(const SnakeTarget* curr) const {
    for (size_t i = 0; i + 1 < m_bodyParts.size(); ++i)
        if (m_bodyParts[i].get() == curr) return m_bodyParts[i + 1].get();
    return nullptr;
}

bool SDSnakeMovement::IsReady() const {
    return SDLevelManager::I && RunCarryOver::Current().oldSize == SDLevelManager::I->GetCurrentLevel() + 1;
}

SnakeTarget* SDSnakeMovement::AddBodyPart() {
    return AddBodyParts(1);
}

// Each new segment starts where the tail is and goes in behind the head, so it travels up the body to its
// place. Many at once (a big snake at start-up) take one pass over the body, not one per segment.
SnakeTarget* SDSnakeMovement::AddBodyParts(int count) {
    // Needs an existing segment to start from, at least the head, and a valid template.
    if (count <= 0 || m_bodyParts.empty() || !m_bodyParts.back() || !m_bodyPartTemplate.valid())
        return nullptr;
    std::vector<Ref<SnakeTarget>> added;
    added.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        // The tail as it would be after the segments added so far: with only the head, the first one added.
        SnakeTarget* tail =
            m_bodyParts.size() == 1 && !added.empty() ? added.front().get() : m_bodyParts.back().get();
        if (!tail) break;
        GameObject* go = Instantiate(m_bodyPartTemplate, tail->transform().position(),
                                     tail->transform().rotation(), &transform());
        SnakeTarget* t = go->GetComponent<SnakeTarget>();
        if (!t) break;
        tail->m_target = &t->transform();
        added.emplace_back(t);
    }
    // If creation stopped partway, the segments made so far are still inserted.
    if (added.empty()) return nullptr;
    // The newest sits right behind the head.
    m_bodyParts.insert(m_bodyParts.begin() + 1, added.rbegin(), added.rend());
    // Inserting behind the head shifts the older segments, so IDs and sizes are redone for the
    // whole body. Index 10 gets a scale of 1 - 0.75 * 0.5 = 0.625; from index 20 on it stays at
    // 0.25.
    for (size_t i = 1; i < m_bodyParts.size(); ++i) {
        if (!m_bodyParts[i]) continue;
        m_bodyParts[i]->SetID(static_cast<int>(i));
        const float k = Mathf::Clamp01(static_cast<float>(i) / MAX_SNAKE_COUNT);
        m_bodyParts[i]->transform().SetLocalScale(Vector3(1 - MIN_SCALE * k));
    }
    for (auto& t : added)
        t->UpdateSkin();
    return added.back().get();
}

void SDSnakeMovement::OnFixedUpdate() {
    const float dt = Time().deltaTime;
    SDLevelManager* lm = SDLevelManager::I;
    // 1. Head tilt: aside while waiting, straight once running (angles blended as plain numbers).
    if (m_headObjHolder) {
        const Vector3 e = m_headObjHolder->localEulerAngles();
        if (m_isGameStarted)
            m_headObjHolder->SetLocalEulerAngles(Lerp(e, Vector3(0), dt * 3));
        else if (lm && lm->IsGameReady())
            m_headObjHolder->SetLocalEulerAngles(Lerp(e, Vector3(0, 50, 0), dt));
    }
    if (m_bodyParts.empty() || !m_bodyParts[0]) return;
    // 2. Segment 0 never moves by interpolation: it always sits on the head anchor.
    if (m_followObj)
        m_bodyParts[0]->transform().SetPositionAndRotation(m_followObj->position(), m_followObj->rotation());
    // 3.
    Move();
    // 4. The wave starts once per body, at the head.
    SnakeTarget* head = m_bodyParts[0].get();
    // Restarts the wave only when the head's timer is negative and it isn't scaling, so a running
    // pulse isn't cut short.
    if (head->m_timer < 0 && !head->m_isScaling) {
        head->m_isScaling = true;
        head->m_timer = 0;
        bool listed = false;
        for (auto& s : m_scalingParts)
            listed = listed || s.get() == head;
        if (!listed) m_scalingParts.emplace_back(head);
    }
    // 5. Hand the pulse on to the next segment once a quarter pulse has passed.
    m_collected.clear();
    // Walking backwards keeps the remaining indices valid after an erase. Successors are gathered
    // aside and join after the loop, so they are first examined in the next step.
    for (size_t k = m_scalingParts.size(); k-- > 0;) {
        SnakeTarget* s = m_scalingParts[k].get();
        if (!s) continue;
        // A negative timer also counts as passed; otherwise such a segment would stay listed and
        // hold up the wave.
        if (s->m_timer >= PULSE_HANDOVER || s->m_timer < 0) {
            m_scalingParts.erase(m_scalingParts.begin() + static_cast<long>(k));
            if (SnakeTarget* next = GetNext(s)) {
                // A successor already pulsing keeps its timer but is still listed, so the wave
                // goes on through it.
                if (!next->m_isScaling) {
                    next->m_isScaling = true;
                    next->m_timer = 0;
                }
                m_collected.emplace_back(next);
            }
        }
    }
    for (auto& c : m_collected)
        m_scalingParts.push_back(c);
    // 6. One segment per request, however many requests came in.
    if (m_testAddBody) {
        // Cleared even when no segment can be added, because OnLevelUp waits for exactly this.
        m_testAddBody = false;
        if (SnakeTarget* t = AddBodyPart()) {
            t->SetNew();
            if (lm) lm->OnNewSnakeBodyAdd(&t->transform());
        }
    }
}

// Works from head to tail, so the segment ahead has already been moved in this step. The head only
// gets its scale updated, since OnFixedUpdate has just placed it.
void SDSnakeMovement::Move() {
    SDLevelManager* lm = SDLevelManager::I;
    SDPlayer* player = lm && lm->m_player ? lm->m_player.get() : nullptr;
    const float dt = Time().deltaTime;
    const float base = m_speed + (player ? Magnitude(player->m_vel) / player->m_maxSpeed : 0.f) * 3;
    const bool started = lm && lm->IsGameStarted();
    const Vector3 down = player ? Normalized(player->GetDownVector()) : Vector3(0, -1, 0);
    for (size_t i = 0; i < m_bodyParts.size(); ++i) {
        SnakeTarget* seg = m_bodyParts[i].get();
        if (!seg) continue;
        seg->UpdateScale();
        if (i == 0) continue;
        SnakeTarget* prev = m_bodyParts[i - 1].get();
        if (!prev || !prev->m_prevTarget) continue;
        // Smaller segments sit closer together: at scale 0.5 a minimum distance of 0.25 becomes
        // 0.125.
        float spacing = m_minDistance * Mathf::Clamp01(seg->transform().lossyScale().x);
        if (!started) spacing += 0.25f; // the waiting snake is loosely strung
        const float w = Mathf::Clamp01(seg->GetID() / 20.f);
        Transform& anchor = *prev->m_prevTarget;
        const Vector3 pos = seg->transform().position();
        const float dist = glm::distance(pos, anchor.position());
        Vector3 goal = anchor.position();
        // Only the goal is lowered toward the wall; the distance that sets the pull is still
        // measured to the anchor itself.
        if (i == 1) goal += down * 0.25f;
        // The pull grows toward the tail, up to 1.5 times at ID 20. The share of the way covered
        // rises with the gap: with k = 1, a distance of 0.5, a step of 0.02 s and a spacing of
        // 0.25 it is 0.04, and m_maxSpeed caps it.
        const float k = base * (1 + 0.5f * w);
        // A zero scale makes the factor infinite; the cap bounds it.
        const float t = spacing > 0 ? std::min(k * dist * dt / spacing, m_maxSpeed) : m_maxSpeed;
        seg->transform().SetPositionAndRotation(Slerp(pos, goal, t),
                                                Slerp(seg->transform().rotation(), anchor.rotation(), t));
    }
}

void SDSnakeMovement::Death() {
    OnDisableFerverMode();
    // SDPlayer::Death has just pointed gravity outward at the wall, so the negative impulse below
    // throws the parts inward before they fall back.
    const Vector3 g = Physics::gravity();
    // Starts behind the head, which doesn't break off.
    for (size_t i = 1; i < m_bodyParts.size(); ++i) {
        SnakeTarget* seg = m_bodyParts[i].get();
        if (!seg || !seg->m_objHolder) continue;
        Transform& holder = *seg->m_objHolder;
        holder.SetLocalScale(Vector3(1));
        Rigidbody* rb = holder.gameObject().AddComponent<Rigidbody>();
        rb->AddForce(g * -0.5f, ForceMode::Impulse);
        holder.gameObject().AddComponent<SphereCollider>();
        holder.gameObject().SetLayer(OBSTACLE_LAYER);
        // Must happen before the body is switched off below, or the loose parts would disappear
        // with it.
        holder.SetParent(nullptr, true);
    }
    gameObject().SetActive(false);
}

} // namespace Snake
