/*
 * Puts a sign-in state and two maps of waiting values in front of the platform's game-service
 * client. A score or achievement submitted while the player is signed out is parked in its map; a
 * successful sign-in sends the parked values through the same submit calls and then opens a window
 * requested in the meantime. Interactive and silent sign-ins share one completion callback, tied
 * to a generation number that the reset between engines raises. The single instance is created on
 * first use and destroyed by that reset.
 */
#include "progress/ZuvGPGSHandler.h"

#include <algorithm>

#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/sdk/GameServices.h"

namespace Zuv {

using platform::Log;
using platform::Str;

ZuvGPGSHandler* ZuvGPGSHandler::Instance() {
    if (!_instance) {
        static bool registered = false;
        // The static flag outlives the instance, so a handler created again after a reset does not
        // register the callback a second time.
        if (!registered) {
            registered = true;
            RegisterSingletonReset(&ResetForNextEngine);
        }
        _instance = std::make_unique<ZuvGPGSHandler>();
    }
    return _instance.get();
}

void ZuvGPGSHandler::ResetForNextEngine() {
    _instance.reset();
    ++s_generation;
    platform::GameServices::Set(nullptr);
}

platform::GameServices::Done ZuvGPGSHandler::SignInDone() {
    // A result that arrives after the handler was replaced is dropped.
    return [generation = s_generation](bool ok) {
        // The captured number dates from the start of the sign-in: one begun in generation 3 and
        // answered after a reset to 4 is ignored, even if a new handler exists by then.
        if (generation == s_generation && _instance) _instance->OnSignInResult(ok);
    };
}

platform::GameServices& ZuvGPGSHandler::Client() {
    return platform::GameServices::Get();
}

ZuvGPGSHandler::ZuvGPGSHandler() {
    LazyInit();
    Client().Initialize(/*debugLog=*/false);
    if (!m_sDefaultLeaderboardForUI.empty()) SetDefaultLeaderboardForUI(m_sDefaultLeaderboardForUI);
}

void ZuvGPGSHandler::SetDefaultLeaderboardForUI(const std::string& sLeaderboardID) {
    Client().SetDefaultLeaderboardForUI(sLeaderboardID);
}

bool ZuvGPGSHandler::Authenticated() const {
    return Client().IsAuthenticated();
}

void ZuvGPGSHandler::Authenticate(bool bAuto) {
    if (Authenticated() || m_bAuthenticating) {
        Log::Warning("Ignoring repeated call to Authenticate().");
        return;
    }
    // Manual attempts set m_bSingedIn as well, so an automatic call after either kind does
    // nothing. A manual call is refused only while signed in or while a sign-in is marked as
    // running.
    if (bAuto && m_bSingedIn) return; // one automatic attempt per run
    // Set before the client call: if the callback ran before that call returned, setting the flag
    // afterwards would undo its clearing and block later attempts.
    m_bAuthenticating = true;
    m_bSingedIn = true;
    Client().Authenticate(/*silent=*/false, SignInDone());
}

void ZuvGPGSHandler::TrySilentSignIn() {
    if (m_bAuthenticating || Authenticated()) {
        Log::Warning("Ignoring repeated call to Authenticate().");
        return;
    }
    Log::Info("TrySilentSignIn");
    platform::Device::Get().KeepScreenOn();
    Client().Authenticate(/*silent=*/true, SignInDone());
}

void ZuvGPGSHandler::OnSignInResult(bool bSuccess) {
    m_bAuthenticating = false;
    if (bSuccess) {
        Log::Info("Login successful!");
        SubmitPendingLeaderboards();
        SubmitPendingAchievements();
        // When both windows were requested, only the leaderboard one opens here.
        if (m_bShowLeaderboardUI)
            ShowLeaderboardUI();
        else if (m_bShowAchieUI)
            ShowAchievementsUI();
    } else {
        Log::Warning("Failed to sign in with Google Play Games.");
        // Dropping the requests keeps a later sign-in from opening a window the player no longer
        // expects. The waiting scores and achievements stay for that sign-in.
        m_bShowLeaderboardUI = false;
        m_bShowAchieUI = false;
    }
}

void ZuvGPGSHandler::SignOut() {
    Client().SignOut();
}

// A signed-out player first gets the interactive sign-in. The flag then makes OnSignInResult call
// this method again, which opens the window and clears the flag. The achievements window works the
// same way.
void ZuvGPGSHandler::ShowLeaderboardUI() {
    if (Authenticated()) {
        Client().ShowLeaderboardUI();
        m_bShowLeaderboardUI = false;
    } else {
        Authenticate(false);
        m_bShowLeaderboardUI = true;
    }
}

void ZuvGPGSHandler::ShowAchievementsUI() {
    if (Authenticated()) {
        Client().ShowAchievementsUI();
        m_bShowAchieUI = false;
    } else {
        Authenticate(false);
        m_bShowAchieUI = true;
    }
}

void ZuvGPGSHandler::SubmitLeaderboard(const std::string& sLeaderID, int32_t score) {
    if (!Authenticated()) {
        Log::Warning("Dont login to google play services yet!!!");
        AddPendingLeaderboard(sLeaderID, score);
        return;
    }
    Log::Info(Str("SubmitLeaderboard + ", sLeaderID, " ", score));
    Client().ReportScore(sLeaderID, score, nullptr);
}

void ZuvGPGSHandler::SubmitAchievement(const std::string& szAchievementID, int32_t nPercent) {
    LazyInit();
    if (!Authenticated()) {
        Log::Warning("Dont login to google play services yet!!!");
        AddPendingAchievement(szAchievementID, nPercent);
        return;
    }
    Client().IncrementAchievement(szAchievementID, nPercent, nullptr);
}

namespace {
// emplace leaves an existing entry alone and reports that it did, so the larger value can be
// merged in: 80, then 120, then 100 leaves 120 waiting under that id.
void KeepLarger(std::map<std::string, int32_t>& pending, const std::string& id, int32_t value) {
    auto [it, inserted] = pending.emplace(id, value);
    if (!inserted) it->second = std::max(it->second, value);
}
} // namespace

void ZuvGPGSHandler::AddPendingLeaderboard(const std::string& sLeaderID, int32_t score) {
    LazyInit();
    KeepLarger(*m_leaderboardsPending, sLeaderID, score);
}

void ZuvGPGSHandler::AddPendingAchievement(const std::string& szAchievementID, int32_t nPercent) {
    LazyInit();
    KeepLarger(*m_achievementsPending, szAchievementID, nPercent);
}

void ZuvGPGSHandler::SubmitPendingLeaderboards() {
    Log::Info("SubmitPendingLeaderboards");
    LazyInit();
    // Swap out first: a submit that finds the player signed out again must not write into the map we walk.
    std::map<std::string, int32_t> pending;
    pending.swap(*m_leaderboardsPending);
    // If the sign-in is lost partway, SubmitLeaderboard parks the remaining scores in the emptied
    // member map, where they wait for the next success.
    for (const auto& [id, score] : pending)
        SubmitLeaderboard(id, score);
}

void ZuvGPGSHandler::SubmitPendingAchievements() {
    LazyInit();
    std::map<std::string, int32_t> pending;
    // Same swap as for the scores, since SubmitAchievement can also put an entry back into the
    // member map during the loop.
    pending.swap(*m_achievementsPending);
    for (const auto& [id, steps] : pending)
        SubmitAchievement(id, steps);
}

// Must run before either map is dereferenced, as an empty optional holds no map. The checks matter
// on repeated calls: a second emplace would destroy the entries still waiting.
void ZuvGPGSHandler::LazyInit() {
    if (!m_leaderboardsPending) m_leaderboardsPending.emplace();
    if (!m_achievementsPending) m_achievementsPending.emplace();
}

} // namespace Zuv
