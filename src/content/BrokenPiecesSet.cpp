/*
 * Awake stores the children's local poses by index, OnEnable restores them and switches the pieces
 * on, and Update polls the pieces until none is active, then releases the whole set.
 */
#include "content/BrokenPiecesSet.h"

#include "foundation/ZuvObjectPool.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace content {

void BrokenPiecesSet::Awake() {
    for (platform::Transform* piece : transform().children()) {
        m_homePosition.push_back(piece->localPosition());
        m_homeRotation.push_back(piece->localRotation());
    }
}

void BrokenPiecesSet::OnEnable() {
    auto& kids = transform().children();
    for (size_t i = 0; i < kids.size() && i < m_homePosition.size(); ++i) {
        kids[i]->SetLocalPosition(m_homePosition[i]);
        kids[i]->SetLocalRotation(m_homeRotation[i]);
        kids[i]->gameObject().SetActive(true); // its body joins the world where it now stands
    }
}

void BrokenPiecesSet::Update() {
    // One active piece is enough to keep the set alive; a set without children passes this loop
    // and is released on its first Update.
    for (platform::Transform* piece : transform().children())
        if (piece->gameObject().activeSelf()) return;
    const platform::Transform* holder = transform().parent();
    if (holder && holder->GetComponent<Zuv::ZuvObjectPool>())
        gameObject().SetActive(false);
    else
        platform::Destroy(&gameObject());
}

} // namespace content
