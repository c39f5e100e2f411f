// Shared materials and textures of the game scene, and the haze that follows the pipe skin.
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

GameObject* Child(Transform& parent, const char* name, Vector3 localPos) {
    GameObject* go = GameObject::Create(name, &parent);
    // The position is relative to the parent, so an object placed under the head or the camera
    // keeps its offset as that parent moves.
    go->transform().SetLocalPosition(localPos);
    return go;
}

MaterialPtr Lit(Color c, float gloss, Color emission) {
    // Every call makes a new material, so changing one result doesn't recolour another.
    auto m = std::make_shared<Material>(Shaders::Lit);
    m->SetColor(c);
    // Zero gloss and black emission leave the shader's own values untouched. The emission test
    // adds red, green and blue only, so alpha has no effect on it.
    if (gloss > 0) m->SetFloat("_Glossiness", gloss);
    if (emission.r + emission.g + emission.b > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

MaterialPtr Particles(bool additive) {
    auto m = std::make_shared<Material>(Shaders::Particle);
    m->transparent = true;
    m->renderQueue = 3000;
    if (additive) m->SetFloat("_Additive", 1);
    return m;
}

// Flame licks: a soft white-hot core fading to orange at the rim of a round sprite.
TexturePtr FlameTexture() {
    constexpr int N = 32;
    auto tex = std::make_shared<Texture>(N, N, Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Sampling at pixel centres keeps the sprite symmetric: column 0 gives -0.97 and
            // column 31 gives +0.97.
            const float dx = (x + 0.5f) / N * 2 - 1, dy = (y + 0.5f) / N * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Mathf::Clamp01(1.f - r);
            // Blue falls with the cube of a and green with its square, so the colour turns from
            // near white through yellow to orange. Halfway out, a = 0.5 gives green 0.66, blue
            // 0.19 and alpha 0.25. From radius 1 outwards, in the corners, alpha is zero.
            tex->SetPixel(
                x, y, Color(1, Mathf::Lerp(0.55f, 1.f, a * a), Mathf::Lerp(0.1f, 0.8f, a * a * a), a * a));
        }
    tex->MarkDirty();
    return tex;
}

// The fever ball's skin: licks of yellow fire rising through orange into a red crown, round the sphere
// (u goes round it, v from the bottom pole to the top).
TexturePtr FireBallTexture() {
    // Twice as wide as high, because u covers a full turn of the sphere and v only half a turn.
    constexpr int W = 64, H = 32;
    auto tex = std::make_shared<Texture>(W, H, Color::White());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // u runs through one full circle in radians. The waves below multiply it by the whole
            // numbers 5 and 9, so they meet where the texture wraps; a fractional factor would
            // leave a visible seam.
            const float u = (x + 0.5f) / W * 6.2831853f, v = (y + 0.5f) / H;
            // Flame fronts: a wavy edge that climbs higher where the licks are.
            const float front = 0.55f + 0.12f * std::sin(u * 5) + 0.07f * std::sin(u * 9 + 1.3f);
            // Heat is 0.5 exactly on the front. It reaches 1 about 0.14 below it and 0 about 0.14
            // above it, which sets the width of the colour change.
            const float heat = Mathf::Clamp01((front - v) * 3.5f + 0.5f);
            const Color hot(1, 0.93f, 0.55f), mid(1, 0.5f, 0.08f), rim(0.85f, 0.14f, 0.04f);
            // Both halves give the middle orange at heat 0.5, so there is no step between them.
            // Heat 0.75 lies halfway from orange to yellow, and 0.25 halfway from red to orange.
            const Color c = heat > 0.5f ? Lerp(mid, hot, (heat - 0.5f) * 2) : Lerp(rim, mid, heat * 2);
            tex->SetPixel(x, y, c);
        }
    tex->MarkDirty();
    return tex;
}

// A four-pointed star for sparkles (diamonds, wins, perfect passes).
TexturePtr SparkTexture() {
    constexpr int N = 32;
    auto tex = std::make_shared<Texture>(N, N, Color::Clear());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Taking absolute values folds the square into one quadrant, which makes the four
            // points identical.
            const float dx = std::abs((x + 0.5f) / N * 2 - 1), dy = std::abs((y + 0.5f) / N * 2 - 1);
            // The round core fades out at radius 1 / 2.2, about 0.45. Beyond that only the rays
            // remain.
            const float core = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy) * 2.2f);
            // Each arm reaches about 0.11 to either side of its axis and thins towards the tip. At
            // dx = 0.03, dy = 0.53 the upright arm gives 0.72 * 0.47, about 0.34, and the level
            // arm gives nothing.
            const float rays =
                Mathf::Clamp01(1.f - dx * 9.f) * (1.f - dy) + Mathf::Clamp01(1.f - dy * 9.f) * (1.f - dx);
            // Core and arms overlap in the middle, where the sum reaches about 2.3, so it has to
            // be clamped again.
            const float a = Mathf::Clamp01(core + rays);
            tex->SetPixel(x, y, Color(1, 1, 1, a));
        }
    tex->MarkDirty();
    return tex;
}

void AddMesh(GameObject& go, MeshPtr mesh, MaterialPtr mat) {
    go.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

SharedMaterials& Materials() {
    // Built on the first call and kept until the program ends. Every caller gets the same
    // materials, so a change made to one shows wherever it is used, also after the scene is loaded
    // again.
    static SharedMaterials m = [] {
        SharedMaterials s;
        for (const SnakeSkinArt& art : GameSkins().snakeSkins) {
            auto mat = Lit(Color::White(), 0.45f);
            mat->SetMainTexture(art.texture);
            s.skins.push_back(mat);
        }
        s.flame->SetMainTexture(FlameTexture());
        s.feverBall->SetMainTexture(FireBallTexture());
        s.spark->SetMainTexture(SparkTexture());
        return s;
    }();
    return m;
}

void PipeHaze::Awake() {
    // Applied on waking so that the first frame already has the right haze.
    Apply();
}

void PipeHaze::LateUpdate() {
    // Compares the stored skin with the one last applied, so a new choice shows without any
    // notification and unchanged frames cost one comparison.
    if (m_skin != Zuv::UserStorage::Data().m_vortexSkin) Apply();
}

void PipeHaze::OnDestroy() {
    // Render settings are shared beyond this object, so fog left on would carry over into whatever
    // is drawn after the scene.
    RenderSettings::Current().fog = false;
}

void PipeHaze::Apply() {
    // Recorded before the empty check. Otherwise an empty colour list would make LateUpdate call
    // this again every frame.
    m_skin = Zuv::UserStorage::Data().m_vortexSkin;
    const std::vector<Color>& fog = GameSkins().pipeFog;
    if (fog.empty()) return;
    // A negative skin counts as 0 and a large one wraps round: with five colours, skin 7 uses
    // entry 2.
    const Color c = fog[static_cast<size_t>(std::max(0, m_skin)) % fog.size()];
    RenderSettings& look = RenderSettings::Current();
    look.fog = true;
    look.fogColor = c;
    look.fogDensity = 1.f / 120.f;
    // The background takes the fog's colour, so the hazy far end of the tube blends into it.
    // Without a camera only this step is skipped.
    if (m_camera) m_camera->SetBackgroundColor(c);
}

} // namespace scenes::ingame
