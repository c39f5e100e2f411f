#include "ui/UILeaderboard.h"
#include "ui/ZuvLocalizedText.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace Zuv {

namespace {
struct LeaderboardSource {
    std::function<std::vector<UILeaderboard::Row>()> rows;
};
} // namespace

std::function<std::vector<UILeaderboard::Row>()>& UILeaderboard::Source() {
    return platform::Engine::Current().State<LeaderboardSource>().rows;
}

void UILeaderboard::Refresh() {
    const auto& source = Source();
    std::vector<Row> rows = source ? source() : std::vector<Row>{};
    for (size_t i = 0; i < m_rowTitles.size() && i < m_rowValues.size(); ++i) {
        bool has = i < rows.size();
        if (m_rowTitles[i]) m_rowTitles[i]->gameObject().SetActive(has);
        if (m_rowValues[i]) m_rowValues[i]->gameObject().SetActive(has);
        if (!has) continue;
        if (m_rowTitles[i]) ZuvLocalizedText::Set(m_rowTitles[i].get(), rows[i].title); // a text key
        if (m_rowValues[i]) m_rowValues[i]->SetText(std::to_string(rows[i].value));
    }
    if (m_emptyText) m_emptyText->gameObject().SetActive(rows.empty());
}

void UILeaderboard::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    if (IsName(button, "DarkPanel") || IsName(button, "CloseButton")) {
        Enable(false);
        Show(false);
    }
}

void UILeaderboard::OnBackButtonDown() {
    UIPage::OnBackButtonDown();
    Enable(false);
}

} // namespace Zuv
