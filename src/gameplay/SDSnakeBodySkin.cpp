/*
 * Switches looks only when the stored skin index has changed; an index past the list's end hides
 * them all.
 */
#include "gameplay/SDSnakeBodySkin.h"

#include "progress/UserStorage.h"

namespace Snake {

void SDSnakeBodySkin::UpdateSkin() {
    const int skin = Zuv::UserStorage::Data().m_currentSkin;
    if (m_currentSkin == skin) return;
    m_currentSkin = skin;
    for (size_t i = 0; i < m_skins.size(); ++i)
        if (m_skins[i]) m_skins[i]->SetActive(static_cast<int>(i) == skin);
}

} // namespace Snake
