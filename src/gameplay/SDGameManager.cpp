#include "gameplay/SDGameManager.h"

namespace Snake {

void SDGameManager::Awake() {
    ZuvGameManager::Awake();
    I = this;
    if (m_rsManager) m_rsManager->CheckFreeSkins();
}

// The live instance goes with its scene, so a reload never reaches a dead manager.
void SDGameManager::OnDestroy() {
    ZuvGameManager::OnDestroy();
    if (I == this) I = nullptr;
}

} // namespace Snake
