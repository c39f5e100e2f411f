// Drives one run: loads the level, steps the snake and the track in a fixed order, scores passes, counts
// the perfect streak and fever mode, and runs the win and lose timelines. One per loaded game scene.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/ColorParten.h"
#include "progress/LevelData.h"
#include "gameplay/SDRunContext.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace platform {
class Label;
class ParticleSystem;
} // namespace platform
namespace Zuv {
class CombineEffect;
class ZuvTextPopup;
class ZuvTextPopupHandler;
} // namespace Zuv

namespace Snake {

class SDPlayer;
class CameraFollow;
class SDWoodPecker;
class SDLevelEntity;
class SDObstacle;
class SDLevelSlider;
class SDLevelProgressMeter;
class SDSnakeSizeNewRecord;
class SDNumberHandler;

// How a finished run ended, as the executable reports it.
struct RunReport {
    int level = 0; // level number shown to the player
    bool won = false;
    int32_t score = 0; // the running score at the finish (for a loss: the score submitted as a best)
    int percent = 0;   // completion shown, 0 to 100
    int size = 0;      // segments behind the head
    int frames = 0;    // frames since the scene was loaded
};

class SDLevelManager : public platform::Component, public SDRunContext {
public:
    static constexpr int LEVEL_STEP = 5; // won levels per snake-size step
    static constexpr int SO_CLOSE_PERCENT = 50; // a lost run from here on was close

    static inline SDLevelManager* I = nullptr;
    // The values carried from one run to the next are in RunCarryOver.
    // Told once per run, when it is won or lost; one listener per engine.
    static std::function<void(const RunReport&)>& OnRunFinished();

    // Runs before the scene's other components so that they find I.
    int ExecutionOrder() const override { return static_cast<int>(platform::ComponentOrder::RunController); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void LoadLevel(int lvlID);
    void OnGameReady();
    void OnGameStart();
    bool IsGameReady() const;
    bool IsGameStarted() const { return m_isGameStarted; }
    bool IsFinished() const { return m_isFinished; }
    void OnScore(SDObstacle& ob, bool perfect) override;
    void OnObstaclePassed() override;
    void OnPerfect(SDObstacle& ob);
    bool IsInFeverMode() const { return m_perfectCount > 3; }
    int GetPerfectCount() const override { return m_perfectCount; }
    void ResetPerfectCount() override;
    Zuv::ZuvTextPopup* ShowTextPopup(const std::string& text, platform::Color c, float offset);
    void ShowFireHeadText();
    void OnNewSnakeBodyAdd(platform::Transform* tm);
    void EatPickup(platform::Transform* tm);
    void Win();
    void Lose();
    void Replay(bool showAd);
    void ResetGame();
    int GetCurrentLevel() const; // size step, 1-based
    float GetLevelUpPercentage(bool setUp) const;
    int GetSnakeSize() const { return GetCurrentLevel() + 1; }
    void UpdateSkin();
    void SetFireModeCollideColor(bool defaulf) override;

    // What the track and the rings read from the run.
    platform::Transform* BeginMarker() override { return m_beginMarker.get(); }
    platform::Transform* SpawnMarker() override { return m_spawnMarker.get(); }
    platform::Transform* HeadBody() override;
    platform::Transform* CameraRig() override;
    platform::Color HitColor() const override { return m_hitColor; }
    void PlaySound(std::string_view name, float volume) override;
    void OnObstacleBroken(bool isCollie) { SetFireModeCollideColor(!isCollie); }

    // The snake's size: segments behind the head.
    int BodySize() const;

    platform::Ref<SDPlayer> m_player;
    platform::Ref<CameraFollow> m_cameraFollow;
    platform::Ref<platform::ParticleSystem> m_leftParticle, m_rightParticle, m_crackParticle;
    platform::Ref<platform::Transform> m_beginMarker;
    platform::Ref<platform::Transform> m_spawnMarker;
    float m_gravityScale = 1;
    platform::Ref<platform::GameObject> m_winPanel, m_losePanel;
    platform::Ref<SDWoodPecker> m_woodPecker;
    platform::Ref<platform::Label> m_failedText, m_scoreText, m_bestScoreText;
    platform::Ref<platform::Label> m_loseTitleText; // "SO CLOSE!" from half the level on, else "TRY AGAIN!"
    platform::Ref<platform::GameObject> m_newRecordText;
    platform::Ref<platform::Label> m_passedLevelText, m_snakeSizeText;
    bool m_isGameStarted = false;
    platform::Ref<SDLevelEntity> m_levelTemplate;
    std::vector<LevelData> m_dataLevels; // designed levels by index
    platform::Ref<Zuv::CombineEffect> m_winEffect, m_snakeHeadExEffect, m_newSnakeBodyEffect,
        m_snakeGainSizeEffect, m_feverModeEffect01, m_feverModeEffect02, m_feverModeEffect03,
        m_eatDiamondEffect;
    platform::Ref<SDLevelSlider> m_levelSlider;
    std::vector<ColorParten> m_colorParten, m_colorPartenDark;
    platform::Color m_hitColor{1, 0.2f, 0.2f, 1};
    platform::Ref<Zuv::ZuvTextPopupHandler> m_textPopupHandler;
    platform::Ref<SDLevelProgressMeter> m_levelProgress;
    platform::Ref<SDSnakeSizeNewRecord> m_snakeSizeNewRecordHandler;
    platform::Ref<platform::GameObject> m_tutHand;
    platform::MaterialPtr m_ballMat;
    std::vector<platform::TexturePtr> m_ballSkinTextures;
    platform::Ref<SDNumberHandler> m_levelNumberHandler;
    int m_colorPartenIndex = 0;
    platform::Ref<SDLevelEntity> m_currentLevel;
    int m_perfectCount = 0;
    bool m_isFinished = false;
    bool m_replaying = false; // the scene is being loaded again at the end of this frame
    int m_currentSkin = -1;
    int m_currentVortex = -1;
    platform::MaterialPtr m_brokenMat;
    platform::Color m_fireBrokenCol{1, 0.45f, 0.1f, 1};
    platform::Color m_fireCol{1, 1, 1, 1};

private:
    platform::Routine LoseRoutine();
    platform::Routine WinRoutine();
    const std::vector<ColorParten>& Patterns() const;
    void SetLabel(const platform::Ref<platform::Label>& label, const std::string& text);
    void ReplayFlash(const platform::Ref<platform::Label>& label);

    void Report(bool won, int32_t score, int percent);

    int m_startFrame = 0;
};

} // namespace Snake
