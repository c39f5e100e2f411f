// The leaderboard page: the local best score and the biggest snake, read from whatever game service
// supplies them. Opens over home like settings and closes on the backdrop, the close button or back.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/UIPage.h"

namespace platform {
class Label;
}

namespace Zuv {

class UILeaderboard final : public UIPage {
public:
    struct Row {
        std::string title; // text key: "LEADERBOARD_BEST_SCORE"
        long long value = 0;
    };
    // The game services set the current engine's source; unset, the page says there are no scores yet.
    static std::function<std::vector<Row>()>& Source();

    std::vector<platform::Ref<platform::Label>> m_rowTitles, m_rowValues;
    platform::Ref<platform::Label> m_emptyText;

    void OnEnable() override { Refresh(); }
    void Update() override { UIPage::Update(); }
    void OnButtonClicked(platform::Button& button) override;
    void OnBackButtonDown() override;
    void Refresh();
};

} // namespace Zuv
