// The player's persisted record: levels passed, diamonds, owned and selected skins. Every setter that
// changes something writes the whole save file at once through the player storage.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Zuv {

class SaveData {
public:
    int32_t m_videoCount = 0;          // the game only ever resets it
    int32_t m_currentLevel = 0;        // levels passed = 0-based index of the level to play next
    int32_t m_diamond = 0;             // never negative
    std::vector<int32_t> m_skinsOwned; // in the order gained; always holds 0
    int32_t m_currentSkin = 0;
    int32_t m_consecutiveDays = 0; // read by skin unlock conditions, never changed by the game
    int32_t m_vortexSkin = 0;      // track skin in use

    // The highest level index the game plays; a stored number past it plays this one.
    static constexpr int32_t MAX_LEVEL = 9999;

    SaveData();

    int32_t CurrentLevel() const { return m_currentLevel; }
    int32_t GetNumberOfLevelPass() const { return m_currentLevel; }
    void NextLevel();
    void SetCurrentLevel(int32_t lvl);
    int32_t GetCurrentSkin() const { return m_currentSkin; }
    void SetCurrentSkin(int32_t skin);
    bool IsCurrentSkin(int32_t skin) const { return skin == m_currentSkin; }
    bool IsSkinOwned(int32_t skin) const;
    void SetSkinOwned(int32_t skin);
    // Adds every skin not owned yet, in order, with one save; the skin in use stays.
    void GrantSkins(const std::vector<int32_t>& skins);
    // Brings what a run reads into range after loading a record from outside: level 0..MAX_LEVEL,
    // diamonds 0 or more, the skins in use inside catalogues of these sizes (0 when not).
    // True when something had to change.
    bool ClampForRun(int32_t snakeSkinCount = -1, int32_t pipeSkinCount = -1);
    int32_t GetVortexSkin() const { return m_vortexSkin; }
    void SetVortexSkin(int32_t skin);
    bool IsCurrentVortex(int32_t skin) const { return skin == m_vortexSkin; }
    void RemoveDiamonds(int32_t diamonds);
    // Back to level 0 and the default skins; diamonds, other owned skins and the days counter stay.
    void Reset();

    // The seven fields in declaration order, no white space.
    std::string ToJson() const;
    // Fields absent from the object keep their constructor values; anything else malformed is none.
    static std::optional<SaveData> FromJson(std::string_view text);

    bool operator==(const SaveData&) const = default;

private:
    static void SaveNow();
};

} // namespace Zuv
