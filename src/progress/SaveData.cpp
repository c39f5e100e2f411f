/*
 * Changes the player's record in memory and then has the player storage write its own record, so a
 * change made on a separate copy is not what reaches the file. The skin setters and the grant skip
 * the write when nothing changes, while the level setters and the diamond removal write on every
 * call.
 */
#include "progress/SaveData.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "progress/UserStorage.h"

namespace Zuv {

void SaveData::SaveNow() {
    // Without an engine there is no player storage to save through (tools, plain record tests).
    if (!platform::Engine::CurrentOrNull()) return;
    if (auto* storage = UserStorage::Instance()) storage->Save();
}

void SaveData::NextLevel() {
    ++m_currentLevel;
    SaveNow();
}

void SaveData::SetCurrentLevel(int32_t lvl) {
    m_currentLevel = lvl;
    SaveNow();
}

void SaveData::SetCurrentSkin(int32_t skin) {
    if (skin == m_currentSkin) return;
    m_currentSkin = skin;
    SaveNow();
}

// A newly gained skin is also put in use, and one save covers both changes. A skin already owned
// leaves the list and the selection alone.
void SaveData::SetSkinOwned(int32_t skin) {
    if (IsSkinOwned(skin)) return;
    m_skinsOwned.push_back(skin);
    m_currentSkin = skin;
    SaveNow();
}

void SaveData::GrantSkins(const std::vector<int32_t>& skins) {
    std::unordered_set<int32_t> owned(m_skinsOwned.begin(), m_skinsOwned.end());
    bool changed = false;
    // The set grows with each insert, so duplicates in the request count once: owning 0 and 2, a
    // grant of 2, 5, 5 appends a single 5.
    for (int32_t skin : skins)
        if (owned.insert(skin).second) {
            m_skinsOwned.push_back(skin);
            changed = true;
        }
    if (changed) SaveNow();
}

void SaveData::SetVortexSkin(int32_t skin) {
    if (skin == m_vortexSkin) return;
    m_vortexSkin = skin;
    SaveNow();
}

void SaveData::RemoveDiamonds(int32_t diamonds) {
    // In 64 bits so a huge or negative amount cannot overflow the balance.
    const int64_t left = static_cast<int64_t>(m_diamond) - diamonds;
    // 30 minus 50 stops at 0, and a negative amount adds diamonds up to the int32 maximum.
    m_diamond = static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
    SaveNow();
}

} // namespace Zuv
