// The leaderboard page: the world ranks from the game service (the player's rank "of N players", the
// top ten and the players around them, per board and period) and the bests on this device, which stay
// when there is no service or it cannot be reached. Opens over home like settings and closes on the
// backdrop, the close button or back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdk/GameServices.h"
#include "ui/UIPage.h"

namespace platform {
class Image;
class Label;
} // namespace platform

namespace Zuv {

class UILeaderboard final : public UIPage {
public:
    struct Row {
        std::string title; // text key: "LEADERBOARD_BEST_SCORE"
        long long value = 0;
    };
    // The game services set the current engine's source; unset, the page says there are no scores yet.
    static std::function<std::vector<Row>()>& Source();
    // The two boards' ids at the game service, in the order of the board tabs (score, size).
    static std::vector<std::string>& BoardIds();

    // What the world part shows for a page the service answered (or did not).
    static std::string StatusText(const platform::LeaderboardPage& page);
    static std::string ListText(const platform::LeaderboardPage& page);

    std::vector<platform::Ref<platform::Label>> m_rowTitles, m_rowValues;
    platform::Ref<platform::Label> m_emptyText, m_statusText, m_listText;
    std::vector<platform::Ref<platform::Image>> m_boardTabs, m_periodTabs; // "BoardN", "PeriodN" buttons
    int m_board = 0;  // index into BoardIds()
    int m_period = 0; // all time, week, day

    void OnEnable() override;
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
    void OnBackButtonDown() override;
    void Refresh();
    void RequestWorld();
    void ShowWorld(const platform::LeaderboardPage& page);

private:
    uint64_t m_request = 0; // answers to an older request (another tab) are dropped
};

} // namespace Zuv
