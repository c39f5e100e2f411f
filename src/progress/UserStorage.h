// Owns the running game's player record: loads it when created (a fresh one if the file is missing or
// unreadable), counts launches and keeps the local bests of the two online leaderboards.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Singleton.h"
#include "progress/SaveData.h"

namespace Zuv {

enum class LEADERBOARD : int32_t {
    TOP_SCORE = 0,
    TOP_SIZE = 1,
    TOP_L2,
    TOP_L3,
    TOP_L4,
    TOP_L5,
    TOP_L6,
    TOP_L7,
    TOP_L8,
    TOP_L9,
    COUNT = 10
};

class UserStorage : public Singleton<UserStorage> {
public:
    static constexpr const char* RUN_APP = "RunApp";
    static constexpr size_t LEADERBOARD_COUNT = static_cast<size_t>(LEADERBOARD::COUNT);

    std::array<std::string, LEADERBOARD_COUNT> m_leaderboardNames; // game-service id per leaderboard
    std::array<int32_t, LEADERBOARD_COUNT> m_leaderboards{};       // local best per leaderboard
    int32_t m_nRunApp = 0;                                         // launches before this one
    int32_t m_nRunGame = 0;
    int32_t m_nRateRemainning = 10;
    std::chrono::system_clock::time_point m_lastDate{};
    SaveData m_data;

    // The record every other part reads and changes.
    static SaveData& Data();
    SaveData& GetData() { return m_data; }
    // Writes the whole record. A failed write (a full disk) is told once per session and tried again at
    // the next occasion: the next save, a retry, the pause or the quit of the app.
    bool Save();
    // Writes the record again when the last write failed; true when nothing is left unsaved.
    bool RetryUnsaved();
    // True when the record in memory holds progress the last write could not keep.
    bool HasUnsaved() const { return m_unsaved; }
    // Set by the menus: shows the player, in the window, that progress is not being saved.
    static std::function<void()>& SaveFailedNotice();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    int32_t GetLeaderboard(LEADERBOARD nLeaderboard) const;
    // True for a new local best (kept locally only); otherwise the stored best goes to the game service.
    bool SubmitLeaderboard(LEADERBOARD nLeaderboard, int32_t nScore);

    void Awake() override;
    void Start() override;

private:
    bool m_unsaved = false, m_toldUnsaved = false;
};

} // namespace Zuv
