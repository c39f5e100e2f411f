// Particle bursts and trails of the game scene.
#include "scenes/IngameSceneParts.h"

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
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"
#include "progress/UserStorage.h"
#include "scenes/IngameSceneHud.h"
#include "scenes/IngameSceneLayout.h"
#include "scenes/IngameSceneServices.h"
#include "scenes/IngameSceneSkins.h"
#include "scenes/IngameSceneSounds.h"
#include "scenes/IngameSceneTrack.h"
#include "ui/MenuServices.h"
#include "services/MenuSystem.h"

namespace scenes::ingame {

using namespace platform;
using namespace Snake;
namespace L = IngameLayout;

// --- Effects -----------------------------------------------------------------------------------------

ParticleSystem* AddBurst(GameObject& go, const BurstDef& d) {
    auto* ps = go.AddComponent<ParticleSystem>();
    // A burst stays silent until it is told to play: it doesn't start on wake, doesn't loop and
    // has a zero rate over time. The single entry in bursts is its sole source of particles.
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.2f;
    // The table gives upper limits, and the lower ends are fractions of them. A life of 1.6
    // becomes 0.96 to 1.6 and a speed of 7 becomes 3.5 to 7, so the sparks spread out instead of
    // moving as one shell.
    ps->startLifetime = MinMaxFloat(d.life * 0.6f, d.life);
    ps->startSpeed = MinMaxFloat(d.speed * 0.5f, d.speed);
    ps->startSize = MinMaxFloat(d.size * 0.6f, d.size);
    ps->startColor = d.a;
    ps->startColor2 = d.b;
    ps->gravityModifier = d.gravity;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleBurst{0, d.count}};
    // A ring starts at radius 0.6, just outside the head's 0.5, so its sparks are visible from the
    // start. A sphere starts at 0.3 and bursts from within.
    ps->shape = d.ring ? ParticleSystemShape::Circle : ParticleSystemShape::Sphere;
    ps->shapeRadius = d.ring ? 0.6f : 0.3f;
    ps->startRotation = MinMaxFloat(0, 90);
    // Sparks shrink to a fifth while their alpha falls to zero, so one of size 0.5 ends at 0.1 and
    // fades out without popping.
    ps->endSizeScale = 0.2f;
    ps->endColor = Color(1, 1, 1, 0);
    ps->drag = 1.5f;
    // Local particles move along with their emitter, which the win effect needs because it hangs
    // on the moving camera. World particles stay behind where they were emitted.
    ps->simulationSpace =
        d.local ? ParticleSystemSimulationSpace::Local : ParticleSystemSimulationSpace::World;
    ps->material = Materials().spark;
    // The cap equals the burst size: one play fits exactly, with no room reserved for a second one
    // overlapping it.
    ps->SetMaxParticles(d.count);
    return ps;
}

Zuv::CombineEffect* MakeEffect(Transform& parent, const char* name, const std::vector<BurstDef>& parts) {
    // Each definition gets a child object of its own, so one effect can layer bursts with
    // different colours, speeds and shapes. The combining component is added to the parent once
    // those children exist.
    GameObject* go = Child(parent, name);
    for (const BurstDef& d : parts)
        AddBurst(*Child(go->transform(), "Particles"), d);
    auto* fx = go->AddComponent<Zuv::CombineEffect>();
    // Returned switched off, so nothing of the effect runs until its object is activated.
    go->SetActive(false);
    return fx;
}

void BuildRunEffects(Transform& root, Transform& winSpot, SDLevelManager& lm) {
    const Color gold = FX_GOLD, white = FX_WHITE, fire = FX_FIRE;
    struct Row {
        // A pointer to a member says which field of the level manager receives the finished
        // effect. One loop can then fill them all, and a new effect needs just a new row.
        Ref<Zuv::CombineEffect> SDLevelManager::*slot;
        // Picks the parent: the camera's win spot or the scene root. The one row that sets it also
        // marks its bursts as local, and the two belong together.
        bool atWinSpot;
        const char* name;
        std::vector<BurstDef> parts; // a, b, count, speed, size, life, gravity, ring, local
    };
    // Values left off the end of a burst take their defaults. The fever rows step up together:
    // count 18, 28, 40, speed 4, 5, 6 and size 0.45, 0.55, 0.7, with a second, round burst added
    // at the third level.
    const Row rows[] = {
        {&SDLevelManager::m_winEffect,
         true,
         "WinEffect",
         {{gold, white, 70, 7, 0.5f, 1.6f, 0.15f, false, true},
          {Color(0.3f, 0.9f, 1), Color(1, 0.4f, 0.8f), 50, 6, 0.4f, 1.4f, 0.2f, false, true}}},
        {&SDLevelManager::m_snakeHeadExEffect,
         false,
         "HeadExplosion",
         {{fire, Color(1, 0.9f, 0.4f), 60, 9, 0.7f, 0.8f}, {white, gold, 24, 12, 0.35f, 0.4f}}},
        // Every perfect pass adds a segment: a ring of sparks flies out around the head.
        {&SDLevelManager::m_newSnakeBodyEffect,
         false,
         "NewBodyEffect",
         {{white, gold, 18, 4, 0.35f, 0.45f, 0, true}}},
        {&SDLevelManager::m_snakeGainSizeEffect, false, "GainSizeEffect", {{gold, white, 24, 4, 0.4f, 0.6f}}},
        {&SDLevelManager::m_feverModeEffect01,
         false,
         "Fever1",
         {{Color(1, 0.85f, 0.3f), fire, 18, 4, 0.45f, 0.5f, 0, true}}},
        {&SDLevelManager::m_feverModeEffect02,
         false,
         "Fever2",
         {{Color(1, 0.7f, 0.2f), fire, 28, 5, 0.55f, 0.6f, 0, true}}},
        {&SDLevelManager::m_feverModeEffect03,
         false,
         "Fever3",
         {{fire, Color(1, 0.25f, 0.1f), 40, 6, 0.7f, 0.7f, 0, true},
          {Color(1, 0.9f, 0.5f), fire, 20, 3, 0.9f, 0.5f}}},
        {&SDLevelManager::m_eatDiamondEffect,
         false,
         "EatDiamondEffect",
         {{Color(0.4f, 0.95f, 1), white, 22, 4, 0.45f, 0.45f}}},
    };
    // Member access binds tighter than .*, so lm.*r.slot means lm.*(r.slot), the field that this
    // row names.
    for (const Row& r : rows)
        lm.*r.slot = MakeEffect(r.atWinSpot ? winSpot : root, r.name, r.parts);
}

ParticleSystem* MakeTrail(Transform& parent, const char* name, Vector3 at, Color c, float rate) {
    GameObject* go = Child(parent, name, at);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->looping = true;
    // Unlike an effect from MakeEffect, a trail's object stays active. This flag is what keeps it
    // quiet until something plays it.
    ps->playOnAwake = false;
    ps->rateOverTime = rate;
    ps->startLifetime = MinMaxFloat(0.3f, 0.6f);
    ps->startSpeed = MinMaxFloat(0.5f, 1.5f);
    ps->startSize = MinMaxFloat(0.1f, 0.25f);
    ps->startColor = c;
    // Both start colours are the same, so a trail has one plain colour where a burst mixes two.
    ps->startColor2 = c;
    ps->endColor = Color(1, 1, 1, 0);
    // Puffs grow to 1.8 times their size while they fade, the reverse of the shrinking sparks, so
    // they seem to disperse.
    ps->endSizeScale = 1.8f;
    // The emitter rides on its parent, but puffs already emitted stay in the world and form the
    // trail.
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->material = Materials().trail;
    // At 30 per second and at most 0.6 seconds of life, about 18 puffs are alive at once, well
    // under the cap of 34. The extra 4 keeps the cap above zero for rates below one.
    ps->SetMaxParticles(static_cast<int>(rate) + 4);
    return ps;
}

} // namespace scenes::ingame
