/*
 * Loads the player's record, writes it on request and remembers when a write failed. Awake fills
 * the record, the launch count and the leaderboard tables, which Start then uses to report the
 * stored bests to the game service. A failed save leaves a flag that the pause and quit handlers
 * check, so the progress gets another try. The launch count and the local bests live in the
 * preferences, apart from the save file.
 */
#include "progress/UserStorage.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/storage/Prefs.h"
#include "progress/ZuvSaver.h"
#include "progress/ZuvGPGSHandler.h"

namespace Zuv {

namespace {
constexpr size_t Index(LEADERBOARD l) {
    return static_cast<size_t>(l);
}
bool InRange(LEADERBOARD l) {
    // The cast to size_t turns a negative enum value into a huge index, so this one comparison
    // refuses both ends.
    return Index(l) < UserStorage::LEADERBOARD_COUNT;
}
} // namespace

SaveData& UserStorage::Data() {
    if (auto* storage = Instance()) return storage->m_data;
    // Only while the application quits: a detached record keeps callers safe and is never saved.
    static SaveData detached;
    return detached;
}

bool UserStorage::Save() {
    if (ZuvSaver::Save(m_data)) {
        m_unsaved = false;
        return true;
    }
    m_unsaved = true;
    if (!m_toldUnsaved) {
        // Set before the notice and the hook run, so a further failed save started from the hook
        // does not announce itself again.
        m_toldUnsaved = true;
        platform::Notice::Say("progress could not be saved to " + ZuvSaver::FilePath() +
                              " (is the disk full?); the game keeps the last save and tries again");
        // The hook is empty until someone assigns it, and calling an empty std::function would
        // throw.
        if (auto& notice = SaveFailedNotice()) notice();
    }
    return false;
}

bool UserStorage::RetryUnsaved() {
    return !m_unsaved || Save();
}

std::function<void()>& UserStorage::SaveFailedNotice() {
    struct Hook {
        std::function<void()> fn;
    };
    return platform::Engine::Current().State<Hook>().fn;
}

void UserStorage::OnApplicationPause(bool paused) {
    if (paused) RetryUnsaved();
}

void UserStorage::OnApplicationQuit() {
    RetryUnsaved();
}

void UserStorage::Awake() {
    m_nRateRemainning = 10;
    // No result can mean a missing file or an unreadable one; the existence check below tells the
    // two apart.
    if (auto loaded = ZuvSaver::Load<SaveData>()) {
        m_data = std::move(*loaded);
        // A record from outside may hold numbers no run can use (a negative level, a huge one).
        m_data.ClampForRun();
    } else {
        m_data = SaveData();
        bool keepFile = false;
        if (ZuvSaver::IsExists()) {
            // One flipped character must not cost the player everything: the file is kept for rescue.
            if (auto kept = ZuvSaver::KeepUnreadable()) {
                platform::Notice::Say("the save file could not be read; it is kept as " + *kept +
                                      " and a fresh record starts");
            } else {
                platform::Notice::Say("the save file " + ZuvSaver::FilePath() +
                                      " could not be read nor moved aside; a fresh record starts");
                // The unreadable file is still at its place, so the save below is skipped rather
                // than written over it.
                keepFile = true;
            }
        }
        if (!keepFile) Save();
    }
    m_nRunApp = platform::Prefs::GetInt(RUN_APP, 0);
    m_leaderboardNames[Index(LEADERBOARD::TOP_SCORE)] = GPGSIds::leaderboard_score_leaderboard;
    m_leaderboardNames[Index(LEADERBOARD::TOP_SIZE)] = GPGSIds::leaderboard_biggest_snake;
    // Only these two boards get an id here; the rest keep an empty name and a best of 0.
    for (LEADERBOARD l : {LEADERBOARD::TOP_SCORE, LEADERBOARD::TOP_SIZE})
        m_leaderboards[Index(l)] = platform::Prefs::GetInt(m_leaderboardNames[Index(l)], 0);
}

void UserStorage::Start() {
    ZuvGPGSHandler* gpgs = ZuvGPGSHandler::Instance();
    gpgs->DefaultLeaderboardForUI(m_leaderboardNames[Index(LEADERBOARD::TOP_SCORE)]);
    // The count is raised further down, after this test: the first launch sees 0 and makes no
    // silent sign-in, the second sees 1 and does.
    if (m_nRunApp > 0) gpgs->TrySilentSignIn();
    // While the player is not signed in, the handler holds these scores and posts them after a
    // successful sign-in.
    for (LEADERBOARD l : {LEADERBOARD::TOP_SCORE, LEADERBOARD::TOP_SIZE})
        gpgs->SubmitLeaderboard(m_leaderboardNames[Index(l)], m_leaderboards[Index(l)]);
    ++m_nRunApp;
    platform::Prefs::SetInt(RUN_APP, m_nRunApp);
}

int32_t UserStorage::GetLeaderboard(LEADERBOARD nLeaderboard) const {
    return InRange(nLeaderboard) ? m_leaderboards[Index(nLeaderboard)] : 0;
}

bool UserStorage::SubmitLeaderboard(LEADERBOARD nLeaderboard, int32_t nScore) {
    if (!InRange(nLeaderboard)) return false;
    const size_t i = Index(nLeaderboard);
    const std::string& id = m_leaderboardNames[i];
    // With a best of 120, a score of 150 is stored and returns true; a following 90 returns false
    // and sends 150, not 90.
    if (m_leaderboards[i] < nScore) {
        m_leaderboards[i] = nScore;
        if (!id.empty()) platform::Prefs::SetInt(id, nScore);
        return true;
    }
    if (!id.empty()) ZuvGPGSHandler::Instance()->SubmitLeaderboard(id, m_leaderboards[i]);
    return false;
}

} // namespace Zuv
