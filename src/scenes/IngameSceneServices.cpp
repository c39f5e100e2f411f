#include "scenes/IngameSceneServices.h"

#include <algorithm>
#include <vector>

#include "platform/sdk/GameServices.h"
#include "platform/sdk/GameServicesLocal.h"
#include "progress/RunCarryOver.h"
#include "progress/UserStorage.h"
#include "progress/ZuvGPGSHandler.h"
#include "ui/MenuServices.h"
#include "ui/UIHandler.h"
#include "ui/UILeaderboard.h"

namespace scenes {

namespace {

using Zuv::LEADERBOARD;

// The better of the local best and what the desktop game service holds for that leaderboard.
long long Best(LEADERBOARD board, const char* serviceId) {
    long long best = 0;
    if (Zuv::UserStorage* storage = Zuv::UserStorage::Instance()) best = storage->GetLeaderboard(board);
    if (auto* local = dynamic_cast<platform::GameServicesLocal*>(&platform::GameServices::Get()))
        best = std::max<long long>(best, local->bestScore(serviceId));
    return best;
}

std::vector<Zuv::UILeaderboard::Row> Rows() {
    // The running score counts at once: a best is otherwise stored only when a run is lost, and the
    // page would show less than home does.
    const long long score = std::max<long long>(Best(LEADERBOARD::TOP_SCORE, Zuv::GPGSIds::leaderboard_score_leaderboard),
                                                Snake::RunCarryOver::Current().score);
    const long long size = Best(LEADERBOARD::TOP_SIZE, Zuv::GPGSIds::leaderboard_biggest_snake);
    if (score <= 0 && size <= 0) return {}; // the page says there is nothing yet
    return {{"LEADERBOARD_BEST_SCORE", score}, {"LEADERBOARD_BIGGEST_SNAKE", size}};
}

} // namespace

void WireMenuServices() {
    Zuv::UILeaderboard::Source() = Rows;
    Zuv::UILeaderboard::BoardIds() = {Zuv::GPGSIds::leaderboard_score_leaderboard, Zuv::GPGSIds::leaderboard_biggest_snake};
    // The game service is asked for its screen; it signs the player in first when needed and opens the
    // screen only once that succeeded. On the desktop the menus' own page is that screen.
    Zuv::MenuServices::hooks().showLeaderboardUI = [] { Zuv::ZuvGPGSHandler::Instance()->ShowLeaderboardUI(); };
    platform::GameServicesLocal::LeaderboardScreen() = [] {
        if (Zuv::UIHandler* ui = Zuv::UIHandler::I())
            if (auto* board = ui->GetMenu<Zuv::UILeaderboard>()) board->Enable(true);
    };
}

} // namespace scenes
