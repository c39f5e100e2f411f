/*
 * Fills two parts of the page: local rows from the Source callback and world ranks requested from
 * GameServices. Opening the page or tapping a tab runs Refresh for the local part and the tab
 * colours, then RequestWorld, whose answer reaches ShowWorld through a callback. Each request
 * carries a number, so a late answer cannot overwrite the view of a newer one. StatusText and
 * ListText only turn a result page into text and touch no widgets.
 */
#include "ui/UILeaderboard.h"
#include "ui/ZuvLocalizedText.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/UIArt.h"
#include "ui/theLocalizer.h"

namespace Zuv {

namespace {
// Stored in the current engine's state, so the callback and the ids belong to that engine rather
// than to a page.
struct LeaderboardSource {
    std::function<std::vector<UILeaderboard::Row>()> rows;
    std::vector<std::string> boardIds;
};

// The order must match the "PeriodN" buttons, because m_period indexes this array.
constexpr platform::LeaderboardPeriod PERIODS[] = {platform::LeaderboardPeriod::AllTime,
                                                   platform::LeaderboardPeriod::Week,
                                                   platform::LeaderboardPeriod::Day};

// Rank 3, name "<b>Ann" and score 120 give "3.  bAnn   120"; a name made only of angle brackets
// becomes "Player".
std::string Line(const platform::LeaderboardEntry& e) {
    std::string name;
    for (char c : e.name)
        if (c != '<' && c != '>') name += c; // a name never opens a rich-text tag
    if (name.empty()) name = "Player";
    std::string line = std::to_string(e.rank) + ".  " + name + "   " + std::to_string(e.score);
    return e.isMe ? "<color=#FFD24A>" + line + "  (you)</color>" : line;
}
} // namespace

// Returns a reference so that the callback can be assigned through it.
std::function<std::vector<UILeaderboard::Row>()>& UILeaderboard::Source() {
    return platform::Engine::Current().State<LeaderboardSource>().rows;
}

std::vector<std::string>& UILeaderboard::BoardIds() {
    return platform::Engine::Current().State<LeaderboardSource>().boardIds;
}

std::string UILeaderboard::StatusText(const platform::LeaderboardPage& page) {
    if (!page.available) return theLocalizer::Tr("LEADERBOARD_OFFLINE");
    const std::string count = std::to_string(page.count);
    const std::string players = theLocalizer::Tr(page.count == 1 ? "LEADERBOARD_PLAYER" : "LEADERBOARD_PLAYERS", {count});
    // Without an own rank, an empty board and a board with other players get different texts.
    if (!page.me)
        return page.count == 0 ? theLocalizer::Tr("LEADERBOARD_NONE_RANKED") : theLocalizer::Tr("LEADERBOARD_UNRANKED", {players});
    return theLocalizer::Tr("LEADERBOARD_RANK", {std::to_string(page.me->rank), players});
}

std::string UILeaderboard::ListText(const platform::LeaderboardPage& page) {
    if (!page.available) {
        std::string why = page.message.empty() ? "the world leaderboard cannot be reached" : page.message;
        // The fallback above keeps the string non-empty, so why[0] exists. The cast matters
        // because toupper is undefined for negative char values.
        why[0] = char(std::toupper(static_cast<unsigned char>(why[0])));
        return why + ".\n" + theLocalizer::Tr("LEADERBOARD_DEVICE_BESTS");
    }
    std::string out;
    int64_t last = 0;
    for (const auto& e : page.top) {
        out += Line(e) + "\n";
        last = e.rank;
    }
    // The players around the caller, unless the top ten already shows them.
    bool gap = true;
    // With ranks 1 to 10 above, last is 10: ranks 9 and 10 are skipped and 11 follows directly,
    // while a first rank of 24 is preceded by "...". The dots can appear only before the first
    // entry added here.
    for (const auto& e : page.around) {
        if (e.rank <= last) continue;
        if (gap && e.rank > last + 1) out += "...\n";
        gap = false;
        out += Line(e) + "\n";
        last = e.rank;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

void UILeaderboard::OnEnable() {
    Refresh();
    RequestWorld();
}

void UILeaderboard::Refresh() {
    const auto& source = Source();
    std::vector<Row> rows = source ? source() : std::vector<Row>{};
    // Runs over the slots rather than the rows: slots past the last row are hidden, and rows past
    // the last slot are not shown.
    for (size_t i = 0; i < m_rowTitles.size() && i < m_rowValues.size(); ++i) {
        bool has = i < rows.size();
        if (m_rowTitles[i]) {
            // The whole row, its backing too, when the title sits in one.
            platform::Transform* row = m_rowTitles[i]->transform().parent();
            // The parent is switched only when title and value share it; otherwise it may be a
            // container that holds more than this row.
            if (row && m_rowValues[i] && m_rowValues[i]->transform().parent() == row) row->gameObject().SetActive(has);
            m_rowTitles[i]->gameObject().SetActive(has);
        }
        if (m_rowValues[i]) m_rowValues[i]->gameObject().SetActive(has);
        if (!has) continue;
        if (m_rowTitles[i]) ZuvLocalizedText::Set(m_rowTitles[i].get(), rows[i].title); // a text key
        if (m_rowValues[i]) m_rowValues[i]->SetText(std::to_string(rows[i].value));
    }
    if (m_emptyText) m_emptyText->gameObject().SetActive(rows.empty());
    for (size_t i = 0; i < m_boardTabs.size(); ++i)
        if (m_boardTabs[i]) m_boardTabs[i]->SetColor(int(i) == m_board ? UIArt::ACCENT : UIArt::PANEL_EDGE);
    for (size_t i = 0; i < m_periodTabs.size(); ++i)
        if (m_periodTabs[i]) m_periodTabs[i]->SetColor(int(i) == m_period ? UIArt::COOL : UIArt::PANEL_EDGE);
}

void UILeaderboard::RequestWorld() {
    const auto& ids = BoardIds();
    if (m_statusText) m_statusText->SetText(ids.empty() ? StatusText({}) : theLocalizer::Tr("LEADERBOARD_LOADING"));
    if (m_listText) m_listText->SetText("");
    // Must return before the modulo below, which would divide by zero. With a single id, board 1
    // wraps to 1 % 1 = 0.
    if (ids.empty()) return;
    // Each request takes a new number, which makes the answers to all earlier ones stale.
    const uint64_t request = ++m_request;
    platform::Ref<UILeaderboard> self(this);
    // The answer comes on a later frame; the page may be closed or on another tab by then.
    platform::GameServices::Get().LoadLeaderboard(
        ids[size_t(m_board) % ids.size()], PERIODS[m_period % 3], [self, request](const platform::LeaderboardPage& page) {
            // If request 4 is answered after a tab tap has started request 5, the numbers differ
            // and the answer is dropped.
            if (self && self->m_request == request) self->ShowWorld(page);
        });
}

void UILeaderboard::ShowWorld(const platform::LeaderboardPage& page) {
    if (m_statusText) m_statusText->SetText(StatusText(page));
    if (m_listText) m_listText->SetText(ListText(page));
}

void UILeaderboard::OnButtonClicked(platform::Button& button) {
    UIPage::OnButtonClicked(button);
    if (IsName(button, "DarkPanel") || IsName(button, "CloseButton")) {
        Enable(false);
        Show(false);
        return;
    }
    // One loop serves both tab rows: boards accept 0 and 1, periods 0 to 2. "Period2" sets
    // m_period to 2, which selects Day.
    for (int i = 0; i < 3; ++i) {
        const bool board = i < 2 && IsName(button, "Board" + std::to_string(i));
        const bool period = IsName(button, "Period" + std::to_string(i));
        if (!board && !period) continue;
        (board ? m_board : m_period) = i;
        Refresh();
        RequestWorld();
        return;
    }
}

void UILeaderboard::OnBackButtonDown() {
    UIPage::OnBackButtonDown();
    // Unlike the close button, back leaves the object active, so PageStep can fade it out before
    // hiding it.
    Enable(false);
}

} // namespace Zuv
