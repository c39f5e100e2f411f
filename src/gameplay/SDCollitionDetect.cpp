/*
 * Sorts contacts by tag and turns them into a loss, a win, a pickup, a ring hit or a knocked
 * number. Both enter callbacks go through Begin, which tells them apart by the trigger flag.
 * Deadly triggers that do not end in a successful SetCollide are listed in m_trapObjs;
 * OnTriggerExit takes them off again and Update times how long the list stays filled.
 */
#include "gameplay/SDCollitionDetect.h"

#include "gameplay/SDLevelManager.h"
#include "gameplay/SDNumber.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDPlayer.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace Snake {

using namespace platform;

namespace {
bool Has(const GameObject& go, std::string_view tag) {
    // This is a substring match, so a longer tag that contains the word counts too. A tag holding
    // several of the words is handled by the first test in Begin that matches.
    return go.tag().find(tag) != std::string::npos;
}

SDObstacle* OwnerOfDeadly(GameObject& other) {
    return other.GetComponentInParent<SDObstacle>();
}

// Only the direct parent is looked at, so a solid part nested deeper finds no owner and its
// contact has no effect.
SDObstacle* OwnerOfSolid(GameObject& other) {
    Transform* parent = other.transform().parent();
    return parent ? parent->gameObject().GetComponent<SDObstacle>() : nullptr;
}

void ForceTopSpeed() {
    if (SDLevelManager::I && SDLevelManager::I->m_player) SDLevelManager::I->m_player->SetVelMax();
}
} // namespace

void SDCollitionDetect::Begin(GameObject& other, bool trigger) {
    SDLevelManager* lm = SDLevelManager::I;
    if (!lm) return;
    if (Has(other, "DeathObj")) {
        SDObstacle* ob = OwnerOfDeadly(other);
        // A deadly object without an owning SDObstacle loses at once, for a trigger as well as a
        // solid contact.
        if (!ob) {
            lm->Lose();
            return;
        }
        if (!trigger) {
            if (!ob->gameObject().activeInHierarchy()) return;
            // A solid contact is decided at once, with no grace time: SetCollide returning true
            // gives top speed, false loses the run.
            if (ob->SetCollide())
                ForceTopSpeed();
            else
                lm->Lose();
            return;
        }
        // A grazed deadly volume only loses when the head is still inside it a second later.
        if (ob->IsDirty() || !ob->gameObject().activeInHierarchy() || !ob->SetCollide()) {
            // Each object is listed once. OnTriggerExit removes a single entry, so a duplicate
            // would stay behind and keep the timer running after the head has left.
            for (auto& t : m_trapObjs)
                if (t.get() == &other) return;
            m_trapObjs.emplace_back(&other);
        } else {
            ForceTopSpeed();
        }
        return;
    }
    if (Has(other, "WinMarker")) {
        lm->Win();
        return;
    }
    if (Has(other, "Obstacle")) {
        SDObstacle* ob = OwnerOfSolid(other);
        if (ob && ob->gameObject().activeInHierarchy() && ob->SetCollide()) ForceTopSpeed();
        return;
    }
    if (trigger && Has(other, "Diamond")) {
        lm->EatPickup(&other.transform());
        other.SetActive(false);
        return;
    }
    if (Has(other, "Number")) {
        if (SDNumber* n = other.GetComponentInParent<SDNumber>()) {
            n->ActiveNumber();
            ForceTopSpeed();
        }
    }
}

void SDCollitionDetect::OnCollisionEnter(const Collision& c) {
    if (c.gameObject) Begin(*c.gameObject, false);
}

void SDCollitionDetect::OnCollisionExit(const Collision& c) {
    if (!c.gameObject || !Has(*c.gameObject, "Obstacle")) return;
    SDObstacle* ob = OwnerOfSolid(*c.gameObject);
    // Leaving a solid part gives a ring that is not yet dirty another call to SetCollide.
    if (ob && !ob->IsDirty() && ob->gameObject().activeInHierarchy() && ob->SetCollide()) ForceTopSpeed();
}

void SDCollitionDetect::OnTriggerEnter(Collider& other) {
    Begin(other.gameObject(), true);
}

void SDCollitionDetect::OnTriggerExit(Collider& other) {
    if (!Has(other.gameObject(), "DeathObj")) return;
    for (size_t i = 0; i < m_trapObjs.size(); ++i)
        if (m_trapObjs[i].get() == &other.gameObject()) {
            m_trapObjs.erase(m_trapObjs.begin() + static_cast<long>(i));
            return;
        }
}

void SDCollitionDetect::Update() {
    SDLevelManager* lm = SDLevelManager::I;
    if (!lm || lm->IsFinished()) return;
    // A volume destroyed while listed no longer holds the head.
    std::erase_if(m_trapObjs, [](const Ref<GameObject>& g) { return !g; });
    // One timer serves the whole list and restarts only when the list is empty. If A is left after
    // 0.6 s while B is still listed, B loses the run about 0.4 s later, however recently it was
    // entered.
    if (m_trapObjs.empty()) {
        m_timeSinceCollide = 0;
        return;
    }
    m_timeSinceCollide += Time().deltaTime;
    if (m_timeSinceCollide > 1) lm->Lose();
}

} // namespace Snake
