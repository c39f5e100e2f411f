/*
 * Runs one play of the game scene, from the waiting home view through the run to a win or a loss,
 * and then reloads the scene. Start loads the level the save points at; from then on Update drives
 * the track, which reports passes and scores back to this object through SDRunContext. Lose and
 * Win share m_isFinished, so only the first of them takes effect, and each settles the save before
 * a coroutine plays the ending. What must survive the reload, such as the score and a generated
 * layout, lives in RunCarryOver and UserStorage, not here.
 */
#include "gameplay/SDLevelManager.h"
#include "ui/theLocalizer.h"
#include "ui/ZuvLocalizedText.h"

#include <algorithm>
#include <cstdint>

#include "fx/CombineEffect.h"
#include "fx/ZuvAudioManager.h"
#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/CameraFollow.h"
#include "progress/RunCarryOver.h"
#include "gameplay/SDGameManager.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDNumberHandler.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SDSnakeSizeNewRecord.h"
#include "gameplay/SDWoodPecker.h"
#include "gameplay/UIGate.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Label.h"
#include "progress/UserData.h"
#include "progress/UserStorage.h"
#include "services/FacebookHandler.h"
#include "services/ZuvAdsHandler.h"
#include "services/ZuvCrossPromotionHandler.h"
#include "ui/UIHandler.h"
#include "ui/UIHome.h"
#include "ui/UIZuvRatePopup.h"

namespace Snake {

using namespace platform;
using Zuv::LEADERBOARD;
using Zuv::UserStorage;

namespace {
// Preferred over the template below for a Ref<GameObject>, because a plain function wins over an
// equally good template.
void SetShown(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
template <class T> void SetShown(const Ref<T>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}
// Switches the object that holds the component, so whatever else sits under that parent appears
// and goes with it.
template <class T> void SetParentShown(const Ref<T>& c, bool on) {
    if (c && c->transform().parent()) c->transform().parent()->gameObject().SetActive(on);
}
void PlayFollowing(const Ref<Zuv::CombineEffect>& fx, Transform* follow) {
    if (fx) fx->Play(Vector3(0), follow);
}
} // namespace

void SDLevelManager::SetLabel(const Ref<Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Hiding and showing again replays the label's on-enable pop.
void SDLevelManager::ReplayFlash(const Ref<Label>& label) {
    if (!label) return;
    label->gameObject().SetActive(false);
    label->gameObject().SetActive(true);
}

// Index 0 means the light set and any other value the dark one. The index comes from the resource
// manager's UpdateSkin, so that call has to precede this one when the vortex skin changes.
const std::vector<ColorParten>& SDLevelManager::Patterns() const {
    return m_colorPartenIndex != 0 ? m_colorPartenDark : m_colorParten;
}

// The first body part is not counted: 6 parts give a size of 5. An empty list gives 0, not -1.
int SDLevelManager::BodySize() const {
    if (!m_player || !m_player->m_snakeMovement) return 0;
    return std::max(0, static_cast<int>(m_player->m_snakeMovement->m_bodyParts.size()) - 1);
}

Transform* SDLevelManager::HeadBody() {
    return m_player && m_player->m_snakeHeadBody ? &m_player->m_snakeHeadBody->transform() : nullptr;
}

Transform* SDLevelManager::CameraRig() {
    return m_cameraFollow ? &m_cameraFollow->transform() : nullptr;
}

void SDLevelManager::PlaySound(std::string_view name, float volume) {
    Zuv::ZuvAudioManager::Play(name, volume);
}

void SDLevelManager::Awake() {
    I = this;
    SDRunContext::I = this;
    Zuv::ZuvCrossPromotionHandler::HomeShows() = [] {
        return I && I->IsGameReady() && !I->IsGameStarted();
    };
    Physics::SetGravity(Vector3(0, -9.81f, 0) * m_gravityScale);
    SetShown(m_winPanel, false);
    SetShown(m_losePanel, false);
    SetShown(m_woodPecker, false);
    SetShown(m_tutHand, false);
    // The score continues from the previous level, so the label starts with the carried value
    // rather than 0.
    SetLabel(m_scoreText, std::to_string(RunCarryOver::Current().score));
    SetShown(m_levelSlider, false);
    SetParentShown(m_snakeSizeText, false);
}

void SDLevelManager::OnEnable() {
    UpdateSkin();
}

void SDLevelManager::Start() {
    m_startFrame = Time().frameCount;
    // The normal colour has to be read before anything recolours the material, since
    // SetFireModeCollideColor(true) puts back this value.
    if (m_brokenMat) m_fireCol = m_brokenMat->color();
    if (m_levelProgress) m_levelProgress->UpdateInfo(true);
    const int best =
        UserStorage::Instance() ? UserStorage::Instance()->GetLeaderboard(LEADERBOARD::TOP_SCORE) : 0;
    if (best > 0) {
        Zuv::ZuvLocalizedText::Set(m_bestScoreText.get(), "HUD_BEST", {std::to_string(best)});
        SetShown(m_bestScoreText, true);
        SetShown(m_newRecordText, RunCarryOver::Current().isNewRecord);
    } else {
        SetShown(m_bestScoreText, false);
    }
    LoadLevel(UserStorage::Data().m_currentLevel);
    // The level number always takes a colour of the light set, whatever the pipe skin.
    if (m_levelNumberHandler && m_currentLevel && !m_colorParten.empty()) {
        const ColorParten& pat =
            m_colorParten[static_cast<size_t>(Random::Range(0, static_cast<int>(m_colorParten.size())))];
        const Color c =
            pat.Colors.empty()
                ? Color::White()
                : pat.Colors[static_cast<size_t>(Random::Range(0, static_cast<int>(pat.Colors.size())))];
        // Level ids count from 0, and the player sees them from 1.
        m_levelNumberHandler->CreateNumber(m_currentLevel->m_id + 1, c);
    }
    if (Zuv::ZuvAdsHandler* ads = Zuv::ZuvAdsHandler::Instance()) {
        ads->RequestInterstitial();
        ads->ShowBanner();
    }
    // Cleared only after the label above has used it, so the record is announced once, in the
    // scene that follows the run that set it.
    RunCarryOver::Current().isNewRecord = false;
}

// Takes a designed level if there is a usable one, then the carried layout if its ID matches, and
// otherwise builds a new one. When none can be had it returns early and m_currentLevel is not set,
// which is why the other methods test it.
void SDLevelManager::LoadLevel(int lvlID) {
    // Comes before SetUpLevel because the returned index decides which colour set Patterns() hands
    // over.
    if (SDGameManager::I && SDGameManager::I->m_rsManager)
        m_colorPartenIndex = SDGameManager::I->m_rsManager->UpdateSkin(m_currentVortex);
    if (!m_levelTemplate) return;
    const LevelData* data = nullptr;
    // A designed entry without rings stands for a file that could not be used: that index is generated.
    if (lvlID >= 0 && lvlID < static_cast<int>(m_dataLevels.size()) &&
        !m_dataLevels[static_cast<size_t>(lvlID)].m_obstacles.empty()) {
        data = &m_dataLevels[static_cast<size_t>(lvlID)];
    } else {
        // A lost level played again keeps its layout; a new index generates a new one.
        std::optional<LevelData>& last = RunCarryOver::Current().currentLevelData;
        // A failed build leaves the carried layout empty. Without ring resources an older layout
        // may still be there, and the ID test on the next line rejects it.
        if ((!last || last->ID != lvlID) && m_levelTemplate->m_obResources)
            last = SDLevelEntity::BuildLevel(lvlID, *m_levelTemplate->m_obResources);
        if (!last || last->ID != lvlID) return; // unbuildable: logged by the builder
        data = &*last;
    }
    m_levelTemplate->SetUpLevel(*data, Patterns());
    // The level is the template object itself, not a copy, so its scale, rotation and position are
    // set back below.
    m_currentLevel = m_levelTemplate;
    Transform& tm = m_currentLevel->transform();
    tm.SetLocalScale(Vector3(1));
    tm.SetLocalEulerAngles(Vector3(0));
    tm.SetLocalPosition(Vector3(0));
    if (m_levelSlider) m_levelSlider->SetCurrentLevel(lvlID);
    for (auto* ps : {&m_leftParticle, &m_rightParticle, &m_crackParticle})
        if (*ps) {
            std::vector<ParticleSystem*> all;
            (*ps)->gameObject().GetComponentsInChildren(all, true);
            // Takes in the particle systems beneath each one as well, so no particles of an
            // earlier state hang in the new level.
            for (ParticleSystem* p : all)
                p->Clear();
        }
}

// Every frame, in this order: skin check, track (may score), trail particles, head, replay tap.
void SDLevelManager::Update() {
    UpdateSkin();
    // May call OnScore and OnObstaclePassed on this object before it returns.
    if (m_currentLevel) m_currentLevel->OnUpdate(*this);

    // IsJustDraw is asked before the player is tested because the call also resets the draw flags.
    // Testing the player first would leave old flags standing in frames without one.
    const bool drawing =
        m_currentLevel && m_currentLevel->IsJustDraw() && m_player && Magnitude(m_player->m_vel) > 0.05f;
    for (auto* side : {&m_leftParticle, &m_rightParticle}) {
        if (!*side) continue;
        // Pause and Play are called only when the state has to change. The side trails are paused,
        // while the crack particles below are stopped.
        if (!drawing && !(*side)->isPaused()) (*side)->Pause();
        if (drawing && (*side)->isPaused()) (*side)->Play();
    }
    if (m_crackParticle) {
        if (!drawing && m_crackParticle->isPlaying()) m_crackParticle->Stop();
        if (drawing && !m_crackParticle->isPlaying()) m_crackParticle->Play();
    }

    if (m_player && m_player->gameObject().activeSelf()) m_player->OnUpdate();

    if (m_isGameStarted && m_isFinished) {
        // Only a tap that reaches the panel replays: an advert over it takes every tap before the game
        // sees them (InputGate), and a prompt over it keeps its own.
        if (Input::GetMouseButtonDown(0) && m_losePanel && m_losePanel->activeSelf() && !UIGate::ModalOpen())
            Replay(false);
    } else if (m_levelNumberHandler && m_beginMarker) {
        // The level digits go once they are well behind the run.
        GameObject& digits = m_levelNumberHandler->gameObject();
        // With the marker at z 50, the digits go once they are at z 40 or less.
        if (digits.activeSelf() && digits.transform().position().z <= m_beginMarker->position().z - 10)
            digits.SetActive(false);
    }
}

void SDLevelManager::FixedUpdate() {
    if (m_player && m_player->gameObject().activeSelf()) m_player->OnFixedUpdate();
}

// After every per-frame update: the camera first, then the rings, which turn with the camera's roll.
void SDLevelManager::LateUpdate() {
    if (m_cameraFollow) m_cameraFollow->OnLateUpdate();
    if (m_currentLevel) m_currentLevel->UpdateObstaclesBehaviour();
}

void SDLevelManager::OnDestroy() {
    // Puts back the colour that Start read. Should the material outlive this object, the next
    // Start would otherwise take the fire colour for the normal one.
    SetFireModeCollideColor(true);
    // The comparison keeps a manager that goes late from clearing the pointer of one that has
    // already taken its place.
    if (I == this) I = nullptr;
    if (SDRunContext::I == this) SDRunContext::I = nullptr;
}

// Stays true through the change from waiting to playing: OnGameStart sets m_isGameStarted before
// it hides the hand.
bool SDLevelManager::IsGameReady() const {
    return m_isGameStarted || (m_tutHand && m_tutHand->activeSelf());
}

// Brings up the home view with the hand, the size label and the home menu. Showing the hand is
// also what makes IsGameReady true before the run starts.
void SDLevelManager::OnGameReady() {
    if (m_isGameStarted) return;
    SetLabel(m_snakeSizeText, std::to_string(BodySize()));
    SetShown(m_tutHand, true);
    SetParentShown(m_snakeSizeText, true);
    if (Zuv::UIHandler* ui = Zuv::UIHandler::I()) {
        ui->HideAllMenus();
        ui->GotoMenu<Zuv::UIHome>(false, false);
    }
    // Back home after a won level is an occasion to ask for a rating.
    if (RunCarryOver::Current().ratingOccasion) {
        // Cleared before the prompt opens, so one win asks at most once.
        RunCarryOver::Current().ratingOccasion = false;
        Zuv::UIZuvRatePopup::ShowRatePopup();
    }
}

// Turns the home view into the run: the hand, the best score and the size label go and the level
// slider comes. A second call does nothing.
void SDLevelManager::OnGameStart() {
    if (m_isGameStarted) return;
    m_isGameStarted = true;
    if (m_player && m_player->m_snakeMovement) m_player->m_snakeMovement->OnGameStart();
    SetShown(m_bestScoreText, false);
    SetShown(m_newRecordText, false); // the last run's record: the score of this one starts below it
    SetShown(m_tutHand, false);
    SetShown(m_levelSlider, true);
    SetParentShown(m_snakeSizeText, false);
    if (Zuv::UIHandler* ui = Zuv::UIHandler::I()) ui->HideAllMenus();
}

// Adds the points for a ring. A perfect pass raises the streak first, so the new count is what
// multiplies; any other hit sets it to 0. The end ring gives no points, though a hit on it that is
// not perfect still ends the streak.
void SDLevelManager::OnScore(SDObstacle& ob, bool perfect) {
    if (perfect)
        OnPerfect(ob);
    else
        ResetPerfectCount();
    if (ob.m_isEndGame) return;
    const int step = (m_currentLevel ? m_currentLevel->m_id : 0) + 1;
    // On the level with id 4 the step is 5: the third perfect pass in a row gives 15 points, and a
    // hit that is not perfect gives 5.
    const int points = std::max(m_perfectCount * step, step);
    // The running score carries over every won level: it stops at the top instead of wrapping.
    int32_t& score = RunCarryOver::Current().score;
    // The sum is made in 64 bits, so it cannot overflow before min cuts it to INT32_MAX.
    score = static_cast<int32_t>(std::min<int64_t>(int64_t{score} + points, INT32_MAX));
    // Tests for exactly 4, so a longer streak does not show the text again.
    if (m_perfectCount == 4) Invoke([this] { ShowFireHeadText(); }, 0.15f);
    ShowTextPopup("<size=80%><sprite=0></size>" + std::to_string(points), Color::Black(), 3);
    SetLabel(m_scoreText, std::to_string(score));
    ReplayFlash(m_scoreText);
}

// Lengthens the streak and sets off its stage: passes 2, 3 and 4 each start their own effect, and
// the fourth also switches on the body's fever mode. Longer streaks change nothing more here until
// ResetPerfectCount undoes it all.
void SDLevelManager::OnPerfect(SDObstacle& ob) {
    if (ob.m_isEndGame) return;
    SDSnakeMovement* body = m_player ? m_player->m_snakeMovement.get() : nullptr;
    if (body) body->m_testAddBody = true;
    const int old = m_perfectCount;
    m_perfectCount = old + 1;
    static const char* const PERFECT[8] = {"Perfect1", "Perfect2", "Perfect3", "Perfect4",
                                           "Perfect5", "Perfect6", "Perfect7", "Perfect8"};
    // The first perfect pass plays Perfect1; from the eighth on, Perfect8 repeats.
    Zuv::ZuvAudioManager::Play(PERFECT[Mathf::Clamp(old, 0, 7) % 8], 1);
    Transform* head =
        m_player && m_player->m_snakeHeadBody ? &m_player->m_snakeHeadBody->transform() : nullptr;
    switch (m_perfectCount) {
    case 2:
        PlayFollowing(m_feverModeEffect01, head);
        break;
    case 3:
        PlayFollowing(m_feverModeEffect02, head);
        break;
    case 4:
        PlayFollowing(m_feverModeEffect03, head);
        if (body) body->OnEnableFerverMode();
        break;
    default:
        break;
    }
}

// Ends the streak. The effects are stopped and fever mode is switched off whatever the count was,
// so callers need not check how far it had come.
void SDLevelManager::ResetPerfectCount() {
    m_perfectCount = 0;
    for (auto* fx : {&m_feverModeEffect01, &m_feverModeEffect02, &m_feverModeEffect03})
        if (*fx) (*fx)->Stop(false);
    if (m_player && m_player->m_snakeMovement) m_player->m_snakeMovement->OnDisableFerverMode();
}

// Gives the slider a target amount. The track raises its count before calling, so the ring just
// passed is included.
void SDLevelManager::OnObstaclePassed() {
    if (m_levelSlider && m_currentLevel) m_levelSlider->m_desiredAmount = m_currentLevel->GetPercentage();
}

// Returns null when the handler, the player's head or a popup is lacking, so callers that use the
// result must test it.
Zuv::ZuvTextPopup* SDLevelManager::ShowTextPopup(const std::string& text, Color c, float offset) {
    if (!m_textPopupHandler || !m_player || !m_player->m_snakeHeadBody) return nullptr;
    Transform& head = m_player->m_snakeHeadBody->transform();
    const Vector3 p = head.position() + Vector3(0, 1, 0) * offset;
    Zuv::ZuvTextPopup* popup = m_textPopupHandler->ShowText(p, text, c, 0);
    if (!popup) return nullptr;
    // Starts above the head along the head's own up axis, turned like it, and does not follow it.
    Transform& tm = popup->transform();
    // The head is the parent only while the local position and angles are set. Moving the popup to
    // the handler afterwards keeps that pose in the world but cuts the tie to the head.
    tm.SetParent(&head, true);
    tm.SetLocalPosition(Vector3(0, 1, 0) * offset);
    tm.SetLocalEulerAngles(Vector3(0));
    tm.SetParent(&m_textPopupHandler->transform(), true);
    return popup;
}

void SDLevelManager::ShowFireHeadText() {
    ShowTextPopup("<color=#F06060ff><size=60%>" + Zuv::theLocalizer::Tr("HUD_FIRE_HEAD") + "</size></color>", Color::White(), 4.5f);
}

// The gain effect is held back while the hand is showing, so body parts added before the run
// starts do not set it off. The size label is updated either way.
void SDLevelManager::OnNewSnakeBodyAdd(Transform* tm) {
    if (m_newSnakeBodyEffect) m_newSnakeBodyEffect->Play(Vector3(0), tm);
    if (m_snakeGainSizeEffect && !(m_tutHand && m_tutHand->activeSelf()))
        m_snakeGainSizeEffect->Play(Vector3(0), tm);
    SetLabel(m_snakeSizeText, std::to_string(BodySize()));
}

// A diamond counts even when tm is null; only the effect needs a place. The count stops at
// INT32_MAX instead of overflowing.
void SDLevelManager::EatPickup(Transform* tm) {
    int32_t& diamonds = UserStorage::Data().m_diamond; // saved with the next save, at the latest when the run ends
    if (diamonds < INT32_MAX) ++diamonds;
    if (m_eatDiamondEffect && tm) m_eatDiamondEffect->Play(tm->position(), nullptr);
    Zuv::ZuvAudioManager::Play("EatDiamond", 1);
}

namespace {
// Engine state is looked up by type, so the function gets a struct of its own and cannot be mixed
// up with another of the same signature.
struct RunFinishedListener {
    std::function<void(const RunReport&)> told;
};
} // namespace

// Returns a reference, so a listener is set by assigning to the result. It is held by the engine
// and not by this object, and setting another replaces it.
std::function<void(const RunReport&)>& SDLevelManager::OnRunFinished() {
    return Engine::Current().State<RunFinishedListener>().told;
}

void SDLevelManager::Report(bool won, int32_t score, int percent) {
    const auto& told = OnRunFinished();
    if (!told) return;
    RunReport r;
    // Prefers the id of the level that was played, because the save's index has already moved on
    // when Win reports.
    r.level = (m_currentLevel ? m_currentLevel->m_id : UserStorage::Data().m_currentLevel) + 1;
    r.won = won;
    r.score = score;
    r.percent = percent;
    r.size = BodySize();
    r.frames = Time().frameCount - m_startFrame;
    told(r);
}

// Settles the run before any of the ending is shown: the score is submitted, the carry-over reset
// and the save written, and only then does LoseRoutine start. The level index stays as it is, so
// the next scene plays the same level.
void SDLevelManager::Lose() {
    if (m_isFinished) return;
    ResetPerfectCount();
    m_isFinished = true;
    // The fraction is cut, not rounded: 29 of 30 rings give 96.
    const int pct = m_currentLevel ? static_cast<int>(m_currentLevel->GetPercentage() * 100) : 0;
    const int shown = std::min(pct, 99); // a lost run never shows 100
    Zuv::ZuvLocalizedText::Set(m_failedText.get(), "HUD_COMPLETED", {std::to_string(shown)});
    if (m_loseTitleText)
        Zuv::ZuvLocalizedText::Set(m_loseTitleText.get(), shown >= SO_CLOSE_PERCENT ? "HUD_SO_CLOSE" : "HUD_TRY_AGAIN");
    UserStorage* storage = UserStorage::Instance();
    RunCarryOver& carry = RunCarryOver::Current();
    if (storage && storage->SubmitLeaderboard(LEADERBOARD::TOP_SCORE, carry.score)) carry.isNewRecord = true;
    // The report further down needs the score, so it is copied before the carried one is set to 0
    // for the next run.
    const int32_t submitted = carry.score;
    carry.score = 0;
    if (storage) storage->Save();
    if (m_woodPecker && m_player && m_player->m_snakeHeadBody)
        m_woodPecker->StartFall(&m_player->m_snakeHeadBody->transform());
    const int number = (m_currentLevel ? m_currentLevel->m_id : UserStorage::Data().m_currentLevel) + 1;
    Facebook::FacebookHandler::LogLevelEvent(std::to_string(number), false);
    Report(false, submitted, shown);
    StartCoroutine(LoseRoutine());
}

// Waits for the woodpecker to land, then plays the death, shows the panel after 1.35 seconds and
// asks for an advert half a second later.
Routine SDLevelManager::LoseRoutine() {
    while (m_woodPecker && m_woodPecker->m_isFalling)
        co_await NextFrame();
    Zuv::UserData::Vibrate();
    Vector3 headPos(0);
    // The head's position is read before Death, so the effect plays where the head was, whatever
    // Death does to it.
    if (m_player && m_player->m_snakeHeadBody) headPos = m_player->m_snakeHeadBody->transform().position();
    if (m_player) m_player->Death();
    if (m_snakeHeadExEffect) m_snakeHeadExEffect->Play(headPos, nullptr);
    co_await WaitSeconds(1.35f);
    SetShown(m_losePanel, true); // from now on a tap replays
    co_await WaitSeconds(0.5f);
    // The pacing may decline. A tap before this point replays at once and drops the call, also when it
    // comes in this very frame: the advert would open over the next run.
    if (m_replaying) co_return;
    if (Zuv::ZuvAdsHandler* ads = Zuv::ZuvAdsHandler::Instance()) ads->ShowInterstitial(true, false);
}

// Counterpart of Lose. The carried score is neither submitted nor set to 0 but runs on into the
// next level; the leaderboard entry made here is the snake's size.
void SDLevelManager::Win() {
    if (m_isFinished) return;
    if (SDGameManager::I && SDGameManager::I->m_rsManager)
        SDGameManager::I->m_rsManager->ChangeEffectsBackToDefault();
    ResetPerfectCount();
    const int size = BodySize();
    UserStorage* storage = UserStorage::Instance();
    const bool isRecord = storage && storage->SubmitLeaderboard(LEADERBOARD::TOP_SIZE, size);
    if (m_winEffect) m_winEffect->Play();
    Zuv::ZuvAudioManager::Play("Win", 1);
    Zuv::UserData::Vibrate();
    m_isFinished = true;
    // Worked out from the played level, so NextLevel below does not change the number shown and
    // logged.
    const int number = (m_currentLevel ? m_currentLevel->m_id : 0) + 1;
    Zuv::ZuvLocalizedText::Set(m_passedLevelText.get(), "HUD_LEVEL_PASSED", {std::to_string(number)});
    if (m_snakeSizeNewRecordHandler) {
        m_snakeSizeNewRecordHandler->SetCurrentSize(size);
        if (isRecord) m_snakeSizeNewRecordHandler->SetNewRecord();
    }
    // Has to come before Save, or closing the game during the ending would lose the step to the
    // next level.
    UserStorage::Data().NextLevel();
    RunCarryOver::Current().ratingOccasion = true;
    if (m_levelProgress) {
        m_levelProgress->UpdateInfo(false);
        // Hidden until WinRoutine brings it back, some time after the win panel.
        m_levelProgress->gameObject().SetActive(false);
    }
    if (storage) storage->Save();
    Facebook::FacebookHandler::LogLevelEvent(std::to_string(number), true);
    Report(true, RunCarryOver::Current().score, 100);
    StartCoroutine(WinRoutine());
}

// Shows the win panel after 3 seconds and the progress meter 1.25 seconds later, waits for the
// meter to finish and moves on. Without a meter the run counts as no level-up.
Routine SDLevelManager::WinRoutine() {
    co_await WaitSeconds(3);
    SetShown(m_winPanel, true);
    co_await WaitSeconds(1.25f);
    bool isLevelUp = false;
    if (m_levelProgress) {
        m_levelProgress->gameObject().SetActive(true);
        while (!m_levelProgress->IsFinished())
            co_await NextFrame();
        // Compared with 0.99 and not 1, so a fill that ends a rounding error short still counts as
        // full.
        isLevelUp = m_levelProgress->Fill() >= 0.99f;
    }
    co_await WaitSeconds(isLevelUp ? 0.5f : 0.75f);
    // A level-up goes on without an advert; otherwise one is asked for.
    Replay(!isLevelUp);
}

void SDLevelManager::Replay(bool showAd) {
    // Set first, so that LoseRoutine drops its own advert if it wakes before the scene is gone.
    m_replaying = true;
    if (showAd)
        if (Zuv::ZuvAdsHandler* ads = Zuv::ZuvAdsHandler::Instance()) ads->ShowInterstitial(true, false);
    SceneManager& scenes = Engine::Current().scenes();
    // Loads the active scene again by name; Start then picks the level from the save.
    scenes.LoadScene(scenes.GetActiveScene().name);
}

// The reset save is written before the reload, so the new scene and a later start of the game both
// find it.
void SDLevelManager::ResetGame() {
    RunCarryOver::Current().oldSize = -1;
    UserStorage::Data().Reset();
    if (UserStorage* storage = UserStorage::Instance()) storage->Save();
    Replay(false);
}

// Groups level indices into steps: index 0 gives 1, and the first index of the second step,
// LEVEL_STEP, gives 2.
int SDLevelManager::GetCurrentLevel() const {
    return UserStorage::Data().m_currentLevel / LEVEL_STEP + 1;
}

// A remainder of 2 gives 0.4. An exact multiple is both the end of one step and the start of the
// next, so setUp chooses: true reads it as empty, false as full.
float SDLevelManager::GetLevelUpPercentage(bool setUp) const {
    const int r = UserStorage::Data().m_currentLevel % LEVEL_STEP;
    if (r != 0) return r / 5.f;
    return setUp ? 0.f : 1.f;
}

// Compares the skins last applied with the save and acts only on a difference, so it is cheap to
// call every frame and a change in the save needs no further notice.
void SDLevelManager::UpdateSkin() {
    const Zuv::SaveData& data = UserStorage::Data();
    if (m_currentSkin != data.m_currentSkin) {
        m_currentSkin = data.m_currentSkin;
        if (m_ballMat && !m_ballSkinTextures.empty()) {
            const size_t n = m_ballSkinTextures.size();
            // The index wraps round the list: with 4 textures, skin 6 uses texture 2.
            m_ballMat->SetMainTexture(m_ballSkinTextures[static_cast<size_t>(m_currentSkin) % n]);
        }
        if (m_player && m_player->m_snakeMovement) m_player->m_snakeMovement->UpdateSkin();
    }
    if (m_currentVortex != data.m_vortexSkin) {
        m_currentVortex = data.m_vortexSkin;
        // Fetched before ChangeColor, as Patterns() chooses the light or dark set by it.
        if (SDGameManager::I && SDGameManager::I->m_rsManager)
            m_colorPartenIndex = SDGameManager::I->m_rsManager->UpdateSkin(m_currentVortex);
        if (m_currentLevel) m_currentLevel->ChangeColor(Patterns());
    }
}

// True puts back the colour read in Start, false sets the fire colour.
void SDLevelManager::SetFireModeCollideColor(bool defaulf) {
    if (m_brokenMat) m_brokenMat->SetColor(defaulf ? m_fireCol : m_fireBrokenCol);
}

} // namespace Snake
