// Touching pairs: collected after each substep, diffed against the last step, delivered as messages.
#include <iterator>

#include "platform/physics/PhysicsWorld_internal.h"

namespace platform {

using namespace physics_detail;

// Each substep appends its touching pairs to m_cur; after the last one DiffPairs merges them
// against m_prev, the touching list, and fills m_events, which DispatchEvents turns into component
// messages. FixedStep clears m_cur first and relies on that order. m_prev stays sorted by id pair,
// smaller id in a, which FindPrev's binary search needs. The notified bits, 1 for side a and 2 for
// side b, record who was sent the begin, so that an end goes only to them. EndPairsOf takes one
// collider's pairs out of m_prev early and delivers their ends at once.
void PhysicsWorld::CollectContacts(bool lastSubstep) {
    auto& disp = m_impl->dispatcher;
    int count = disp.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // Bullet keeps a manifold while the bounding boxes overlap, so one without points is a
        // near miss, not a touch.
        if (points <= 0) continue;
        // Pairs with both sides asleep cannot change within the step, and report-only pairs are only
        // tested on the last substep (their earlier points are last step's): the last substep has them.
        if (!lastSubstep && ((!m->getBody0()->isActive() && !m->getBody1()->isActive()) ||
                             !disp.needsResponse(m->getBody0(), m->getBody1())))
            continue;
        PhysicsProxy* pa = ProxyOf(m->getBody0());
        PhysicsProxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        auto pick = [](PhysicsProxy* p, int index) -> Collider::Backend* {
            if (p->collider) return p->collider;
            auto& kids = p->body->children;
            if (kids.empty()) return nullptr;
            if (p->body->direct) return kids[0];
            // An index of -1, or 3 in a body with 3 children, falls back to the first child, so
            // the contact is still reported.
            return (index >= 0 && size_t(index) < kids.size()) ? kids[size_t(index)] : kids[0];
        };
        Collider::Backend* ca = pick(pa, pt.m_index0);
        Collider::Backend* cb = pick(pb, pt.m_index1);
        if (!ca || !cb || ca == cb) continue;
        // Velocities from before the substep's solve: what the bodies hit each other with.
        auto velocityOf = [](const PhysicsProxy* p) {
            if (!p->body) return Vector3(0);
            const Rigidbody::Backend& b = *p->body;
            // FixedStep records preVelocity for dynamic bodies only, so a kinematic body's
            // velocity has to come from Bullet.
            return FromBt(b.owner->isKinematic() ? b.body->getLinearVelocity() : b.preVelocity);
        };
        Pair p;
        Vector3 normal = FromBt(pt.m_normalWorldOnB); // points from body1 toward body0
        Vector3 rel = velocityOf(pa) - velocityOf(pb);
        // Stored values are always seen from a: the normal points from b toward a and the velocity
        // is a minus b. With ca id 9 and cb id 4 the sides swap, so a velocity of (0, -3, 0) is
        // stored as (0, 3, 0).
        if (ca->id < cb->id) {
            p.a = ca->id;
            p.b = cb->id;
            p.normal = normal;
            p.relativeVelocity = rel;
        } else {
            p.a = cb->id;
            p.b = ca->id;
            p.normal = -normal;
            p.relativeVelocity = -rel;
        }
        p.trigger = ca->owner->isTrigger() || cb->owner->isTrigger();
        p.point = FromBt(pt.getPositionWorldOnB());
        p.contactCount = points;
        // std::sort is not stable, so the position in m_cur is what lets DiffPairs find the
        // earliest report.
        p.order = uint32_t(m_cur.size());
        m_cur.push_back(p);
    }
}

// Walks both sorted lists once. With m_prev (1,2), (1,5) and m_cur (1,5), (2,3), it queues an end
// for (1,2), keeps (1,5) without an event and queues a begin for (2,3).
void PhysicsWorld::DiffPairs() {
    auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    auto same = [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; };
    // Several substeps and manifolds may report one pair: keep the first (earliest) report.
    std::sort(m_cur.begin(), m_cur.end(),
              [&](const Pair& x, const Pair& y) { return less(x, y) || (same(x, y) && x.order < y.order); });
    m_cur.erase(std::unique(m_cur.begin(), m_cur.end(), same), m_cur.end());
    m_events.clear();
    size_t i = 0, j = 0;
    while (i < m_prev.size() || j < m_cur.size()) {
        if (j == m_cur.size() || (i < m_prev.size() && less(m_prev[i], m_cur[j]))) {
            // The event holds its own copy, notified bits included, because the pair drops out of
            // the touching list at the swap below.
            m_events.push_back({m_prev[i], false, false});
            ++i;
        } else if (i == m_prev.size() || less(m_cur[j], m_prev[i])) {
            m_cur[j].notified = 0;
            m_events.push_back({m_cur[j], true, false});
            ++j;
        } else {
            // Without carrying the bits over, the end of a contact lasting several steps would be
            // sent to nobody.
            m_cur[j].notified = m_prev[i].notified;
            ++i;
            ++j;
        }
    }
    // Must come before dispatch: DeliverBegin looks the new pairs up in m_prev.
    m_prev.swap(m_cur);
    m_cur.clear();
}

// The pointer goes into m_prev, so it is good only until that list is next changed.
PhysicsWorld::Pair* PhysicsWorld::FindPrev(uint32_t a, uint32_t b) {
    auto it = std::lower_bound(m_prev.begin(), m_prev.end(), std::make_pair(a, b),
                               [](const Pair& p, std::pair<uint32_t, uint32_t> k) {
                                   return p.a != k.first ? p.a < k.first : p.b < k.second;
                               });
    return (it != m_prev.end() && it->a == a && it->b == b) ? &*it : nullptr;
}

void PhysicsWorld::DispatchEvents() {
    if (m_events.empty()) return;
    m_dispatching = true;
    // The cursor is a member so that EndPairsOf, called from a handler, can tell which events are
    // still waiting. It marks them cancelled instead of erasing them, which keeps this index and
    // the reference to the event valid.
    for (m_eventCursor = 0; m_eventCursor < m_events.size(); ++m_eventCursor) {
        Event& e = m_events[m_eventCursor];
        if (e.cancelled) continue;
        if (e.begin)
            DeliverBegin(e);
        else
            DeliverEnd(e.pair, e.pair.notified & 1u, e.pair.notified & 2u);
    }
    m_dispatching = false;
    m_events.clear();
    m_eventCursor = 0;
}

void PhysicsWorld::DeliverBegin(Event& e) {
    uint32_t ida = e.pair.a, idb = e.pair.b;
    for (int side = 0; side < 2; ++side) {
        // Re-checked each time: the first side's handlers may have removed either collider.
        Pair* live = FindPrev(ida, idb);
        // The pair has already been ended, so a second side that never heard the begin hears no
        // end either.
        if (!live) return;
        auto ia = m_colliderById.find(ida), ib = m_colliderById.find(idb);
        if (ia == m_colliderById.end() || ib == m_colliderById.end()) return;
        // Set before sending: if this handler removes the other collider, EndPairsOf must already
        // see that this side is owed an end.
        live->notified |= uint8_t(1u << side);
        // A handler may erase entries from m_prev and leave the pointer dangling, hence the copy.
        Pair copy = *live;
        if (side == 0)
            Send(*ia->second, *ib->second, copy, true, true);
        else
            Send(*ib->second, *ia->second, copy, true, false);
    }
}

// Sends nothing unless both ids are still registered, so EndPairsOf has to run before a removed
// collider leaves m_colliderById. The lookup is repeated for the second side because the first
// side's handlers may remove colliders.
void PhysicsWorld::DeliverEnd(const Pair& p, bool toA, bool toB) {
    Pair copy = p;
    for (int side = 0; side < 2; ++side) {
        if (!(side == 0 ? toA : toB)) continue;
        auto ia = m_colliderById.find(copy.a), ib = m_colliderById.find(copy.b);
        if (ia == m_colliderById.end() || ib == m_colliderById.end()) return;
        if (side == 0)
            Send(*ia->second, *ib->second, copy, false, true);
        else
            Send(*ib->second, *ia->second, copy, false, false);
    }
}

void PhysicsWorld::Send(Collider::Backend& self, Collider::Backend& other, const Pair& p, bool begin,
                        bool selfIsA) {
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->quitting()) return;
    Collider& me = *self.owner;
    Collider& them = *other.owner;
    GameObject* receivers[2] = {&me.gameObject(), nullptr};
    // The body's object hears of its collider's contacts too, but only once when both sit on the
    // same object.
    if (self.body && &self.body->owner->gameObject() != receivers[0])
        receivers[1] = &self.body->owner->gameObject();
    Collision col;
    if (!p.trigger) {
        col.collider = &them;
        col.rigidbody = other.body ? other.body->owner : nullptr;
        col.gameObject = &them.gameObject();
        col.transform = &them.transform();
        // Either receiver gets its own velocity minus the other's, and below a normal pointing
        // toward itself.
        col.relativeVelocity = selfIsA ? p.relativeVelocity : -p.relativeVelocity;
        if (begin) {
            col.contact.point = p.point;
            col.contact.normal = selfIsA ? p.normal : -p.normal;
            col.contactCount = p.contactCount;
        }
    }
    Ref<Collider> otherRef(them);
    for (GameObject* go : receivers) {
        if (!go || !go->IsAlive() || !otherRef) continue;
        auto& comps = go->components();
        // Index loop: a handler may add components.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            // Tested again before each component, since an earlier handler may have destroyed this
            // one or the other collider.
            if (!c->IsAlive() || !otherRef) continue;
            if (p.trigger) {
                if (begin)
                    c->OnTriggerEnter(them);
                else
                    c->OnTriggerExit(them);
            } else {
                if (begin)
                    c->OnCollisionEnter(col);
                else
                    c->OnCollisionExit(col);
            }
        }
    }
}

void PhysicsWorld::EndPairsOf(uint32_t id) {
    // Ends still waiting in this step's dispatch go out now, while both colliders exist.
    if (m_dispatching)
        for (size_t k = m_eventCursor + 1; k < m_events.size(); ++k) {
            Event& e = m_events[k];
            // Waiting begins need no cancelling: once the pair is out of m_prev, DeliverBegin
            // finds nothing and returns.
            if (e.cancelled || e.begin || (e.pair.a != id && e.pair.b != id)) continue;
            // Marked before delivery, so that a handler re-entering here cannot send the same end
            // twice.
            e.cancelled = true;
            bool aSurvives = e.pair.b == id;
            DeliverEnd(e.pair, aSurvives && (e.pair.notified & 1u), !aSurvives && (e.pair.notified & 2u));
        }
    // Touching pairs end: the survivor hears of it if it heard of the begin. They leave the touching
    // list before any handler runs, so what handlers remove meanwhile never disturbs this walk.
    if (m_endScratch.size() <= m_endDepth) m_endScratch.resize(m_endDepth + 1);
    // A handler that removes another collider re-enters this method; the depth gives that call its
    // own list, so it does not clear the one being walked here.
    std::vector<Pair>& ending = m_endScratch[m_endDepth];
    ending.clear();
    auto involved = [id](const Pair& p) { return p.a == id || p.b == id; };
    std::copy_if(m_prev.begin(), m_prev.end(), std::back_inserter(ending), involved);
    if (ending.empty()) return;
    m_prev.erase(std::remove_if(m_prev.begin(), m_prev.end(), involved), m_prev.end());
    ++m_endDepth;
    for (const Pair& p : ending) {
        bool aSurvives = p.b == id;
        DeliverEnd(p, aSurvives && (p.notified & 1u), !aSurvives && (p.notified & 2u));
    }
    --m_endDepth;
}

} // namespace platform
