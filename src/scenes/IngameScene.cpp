/*
 * Assembles the game scene in one call. Application-wide pieces come first: the menu system, its
 * hooks and the audio player, which is skipped when one already exists. Everything after that
 * hangs under one inactive root that is switched on as the last step. The level manager is the
 * hub: the builders either fill its fields directly or return objects that are stored in them. The
 * order follows these dependencies: the overlay supplies the banner and meter that the snake and
 * level-up effect need, and the rig supplies the player and head for the camera and trails.
 */
#include "scenes/IngameScene.h"

#include <string>

#include "content/RingRecipes.h"
#include "fx/CombineEffect.h"
#include "fx/ZuvAudioManager.h"
#include "fx/ZuvMusicSave.h"
#include "fx/ZuvScaleOnEnable.h"
#include "fx/ZuvTextPopup.h"
#include "fx/ZuvTextPopupHandler.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/GravityLevelText.h"
#include "gameplay/IndentActor.h"
#include "gameplay/SDCollitionDetect.h"
#include "gameplay/SDGameManager.h"
#include "gameplay/SDLevelManager.h"
#include "gameplay/SDLevelProgressMeter.h"
#include "gameplay/SDLevelSlider.h"
#include "gameplay/SDNumber.h"
#include "gameplay/SDNumberHandler.h"
#include "gameplay/SDPlayer.h"
#include "gameplay/SDSnakeBodySkin.h"
#include "gameplay/SDSnakeMovement.h"
#include "gameplay/SDSnakeSizeNewRecord.h"
#include "gameplay/SDWoodPecker.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "progress/UserStorage.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "scenes/IngameSceneHud.h"
#include "scenes/IngameSceneLayout.h"
#include "scenes/IngameSceneServices.h"
#include "scenes/IngameSceneSkins.h"
#include "scenes/IngameSceneSounds.h"
#include "scenes/IngameSceneTrack.h"
#include "ui/MenuServices.h"
#include "services/MenuSystem.h"

#include "scenes/IngameSceneParts.h"

namespace scenes {

using namespace platform;
using namespace Snake;
using namespace ingame;
namespace L = IngameLayout;

void BuildIngameScene() {
    Engine& engine = Engine::Current();
    UI::Install(engine);
    // The menus and the sounds live for the whole application.
    Zuv::MenuSystem::EnsureCreated();
    WireMenuServices();
    // The hook looks the level manager up when it is called and captures no pointer, so it stays
    // valid across scene loads. While no level manager exists, a reset does nothing.
    Zuv::MenuServices::hooks().resetGame = [] {
        if (SDLevelManager::I) SDLevelManager::I->ResetGame();
    };
    // The settings page flips the stored switch; the sound player follows it.
    Zuv::MenuServices::hooks().setAudioPaused = [](bool paused) {
        // The two flags have opposite senses: paused = true stores soundIsOn = false. Stored
        // switch and listener change together so that they can't disagree.
        Zuv::ZuvMusicSave::switches().soundIsOn = !paused;
        AudioListener::SetPause(paused);
    };
    // The check keeps a second build of the scene from adding another player. The object gets no
    // parent, which keeps it out of the scene root.
    if (!Zuv::ZuvAudioManager::instance) {
        GameObject* audio = GameObject::Create("AudioManager");
        // Switched off while the component is added, so the sound table is filled before the
        // component wakes.
        audio->SetActive(false);
        auto* am = audio->AddComponent<Zuv::ZuvAudioManager>();
        am->sounds = GameSounds();
        audio->SetActive(true);
    }

    // Everything else is built inactive, so that every Awake sees its references set.
    GameObject* sceneRoot = GameObject::Create("IngameScene");
    sceneRoot->SetActive(false);
    Transform& root = sceneRoot->transform();
    const SkinCatalogue& skins = GameSkins();
    SharedMaterials& mats = Materials();

    GameObject* gmGo = Child(root, "GameManager");
    auto* rs = gmGo->AddComponent<SDResourcesManager>();
    // Conditions are appended in catalogue order. The ball textures below and the skin materials
    // in Materials() use the same order, so one skin index fits all three lists.
    for (const SnakeSkinArt& art : skins.snakeSkins)
        rs->m_skinsCondition.push_back(art.condition);
    rs->m_pipeSkins = skins.pipeSkins;
    rs->m_dustEffectMat = mats.dust;
    rs->m_trailEffectMat = mats.trail;
    rs->m_pipe01Mat = mats.pipe01;
    rs->m_pipe02Mat = mats.pipe02;
    auto* gm = gmGo->AddComponent<SDGameManager>();
    gm->m_rsManager = rs;

    GameObject* lmGo = Child(root, "LevelManager");
    auto* lm = lmGo->AddComponent<SDLevelManager>();

    // Run overlay (score, progress, banners, win and lose panels).
    RunOverlay overlay = BuildRunOverlay(root, *lm);
    Transform& hud = *overlay.hud;
    GameObject* levelUpObj = overlay.levelUpBanner;
    // The meter exists only once BuildRunOverlay has made the win panel, so this line can't move
    // above that call. The effect itself is parented to the scene root, not to the canvas.
    lm->m_levelProgress->m_levelUpEffect =
        MakeEffect(root, "LevelUpEffect", {{Color(1, 0.9f, 0.3f), Color(1, 1, 1), 40}});

    // Snake, camera, woodpecker, digits, popups.
    Rig rig = BuildSnake(root, hud, levelUpObj->GetComponent<Label>(), levelUpObj);
    lm->m_player = rig.player;
    lm->m_beginMarker = rig.beginMarker;
    lm->m_spawnMarker = rig.spawnMarker;

    // The follow script sits on the outer object and the camera on a child of it, linked through
    // m_camera. Whatever is parented to the camera object, such as the win spot, moves with both.
    GameObject* camRig = Child(root, "CameraRig");
    auto* follow = camRig->AddComponent<CameraFollow>();
    GameObject* camGo = Child(camRig->transform(), "MainCamera");
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetFieldOfView(L::CAMERA_FOV);
    cam->SetNearClipPlane(0.1f);
    // By the layout numbers, rings appear 60 ahead of the snake and the camera stands 10 behind
    // it. That makes 70 units, far inside this plane.
    cam->SetFarClipPlane(400);
    follow->m_player = rig.player;
    follow->m_offset = L::CAMERA_OFFSET;
    follow->m_camera = cam;
    lm->m_cameraFollow = follow;

    // A warm key light from above and ahead, a cool fill from below, and a bright ambient: phone-game
    // colours stay saturated on every side of the tube.
    auto light = [&](const char* name, Vector3 euler, Color c, float intensity, LightType type) {
        GameObject* go = Child(root, name);
        go->transform().SetLocalEulerAngles(euler);
        auto* l = go->AddComponent<Light>();
        l->type = type;
        l->color = c;
        l->intensity = intensity;
    };
    light("KeyLight", {65, 15, 0}, Color(1, 0.97f, 0.9f), 0.75f, LightType::Directional);
    light("FillLight", {-40, -20, 0}, Color(0.75f, 0.85f, 1), 0.3f, LightType::Directional);
    light("Ambient", {0, 0, 0}, Color(0.55f, 0.55f, 0.6f), 1, LightType::Ambient);
    // The haze paints the camera's background from its Awake. Setting m_camera after AddComponent
    // works because the tree is still inactive here.
    camGo->AddComponent<PipeHaze>()->m_camera = cam;

    lm->m_woodPecker = BuildWoodPecker(root);
    lm->m_levelNumberHandler = BuildDigits(root);

    lm->m_textPopupHandler = BuildTextPopups(root);

    // Effects. The win plays where it stands: in front of the camera, moving with it, so it is always in
    // view.
    GameObject* winAt = Child(camGo->transform(), "WinSpot", {0, -1.5f, 7});
    // The win spot lies 1.5 below and 7 ahead of the camera, about 12 degrees under the centre of
    // the view. Even the narrow 56-degree waiting view reaches 28 degrees down, so the effect
    // stays on screen.
    BuildRunEffects(root, winAt->transform(), *lm);
    // The two dust emitters mirror each other at x = -0.45 and 0.45, just within the head's radius
    // of 0.5. Their colour comes from the first pipe skin, so the catalogue must hold at least
    // one.
    lm->m_leftParticle =
        MakeTrail(*rig.head, "DustLeft", {-0.45f, -0.3f, -0.2f}, skins.pipeSkins.front().m_trailColor, 30);
    lm->m_rightParticle =
        MakeTrail(*rig.head, "DustRight", {0.45f, -0.3f, -0.2f}, skins.pipeSkins.front().m_trailColor, 30);
    lm->m_crackParticle = MakeTrail(*rig.head, "Cracks", {0, -0.4f, -0.3f}, Color(1, 1, 1, 0.8f), 15);

    // Colours, skins, the track.
    lm->m_colorParten = skins.light;
    lm->m_colorPartenDark = skins.dark;
    lm->m_hitColor = Color(0.62f, 0.62f, 0.68f); // a touched ring turns spent grey, never the trap red
    lm->m_fireBrokenCol = FX_FIRE;
    lm->m_ballMat = mats.ball;
    for (const SnakeSkinArt& art : skins.snakeSkins)
        lm->m_ballSkinTextures.push_back(art.texture);
    lm->m_brokenMat = content::RingRecipes::BrokenMaterial();
    // The track receives the same two pipe materials that the resources manager was given above,
    // not fresh ones.
    lm->m_levelTemplate = BuildTrack(root, mats.pipe01, mats.pipe02);
    lm->m_dataLevels = DesignedLevels();

    // Must stay the last step. A reference set after it would still be empty when the components
    // wake.
    sceneRoot->SetActive(true);
}

} // namespace scenes
