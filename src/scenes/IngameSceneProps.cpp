// The woodpecker that pecks the tube and the 3D level digits.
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

// --- Woodpecker and digits ---------------------------------------------------------------------------

SDWoodPecker* BuildWoodPecker(Transform& root) {
    // The bird hangs under Holder, and Holder is the one transform handed to SDWoodPecker, so
    // moving or turning it carries the whole bird along. It starts 10 units up in local y, and the
    // bird sits another 0.9 above that.
    GameObject* go = Child(root, "WoodPecker");
    auto* wp = go->AddComponent<SDWoodPecker>();
    GameObject* holder = Child(go->transform(), "Holder", {0, 10, 0});
    const SharedMaterials& mats = Materials();
    // Sits on the head's outer side: the head's local up points toward the axis.
    // A round blue bird with a red crest, standing on the head and pecking down at it.
    static const MeshPtr sphere = MeshBuilder::Sphere(0.5f, 18, 12), cube = MeshBuilder::Box(Vector3(1));
    // Both meshes are one unit across, so a part's scale is its size in its parent's units. The
    // scale stays on the object and passes on to its children, so whatever hangs under Head or Eye
    // is measured in their shrunken space.
    auto part = [&](Transform& parent, const char* name, Vector3 at, Vector3 scale, const MeshPtr& mesh,
                    const MaterialPtr& mat, Vector3 euler = Vector3(0)) {
        GameObject* go = Child(parent, name, at);
        go->transform().SetLocalScale(scale);
        go->transform().SetLocalEulerAngles(euler);
        AddMesh(*go, mesh, mat);
        return go;
    };
    GameObject* bird = Child(holder->transform(), "Bird", {0, 0.9f, 0});
    Transform& b = bird->transform();
    part(b, "Body", {0, 0, -0.1f}, {0.7f, 0.8f, 0.9f}, sphere, mats.bird);
    part(b, "Belly", {0, -0.05f, 0.18f}, {0.5f, 0.6f, 0.5f}, sphere, mats.birdBelly);
    part(b, "WingL", {-0.36f, 0, -0.15f}, {0.18f, 0.55f, 0.7f}, sphere, mats.bird, {0, 0, 15});
    part(b, "WingR", {0.36f, 0, -0.15f}, {0.18f, 0.55f, 0.7f}, sphere, mats.bird, {0, 0, -15});
    part(b, "Tail", {0, -0.2f, -0.6f}, {0.3f, 0.08f, 0.5f}, cube, mats.bird, {25, 0, 0});
    GameObject* headGo = part(b, "Head", {0, 0.5f, 0.15f}, {0.55f, 0.55f, 0.55f}, sphere, mats.bird);
    // Crest, eyes and beak hang under the scaled head, so their numbers are fractions of it: an
    // eye of 0.32 ends up 0.32 * 0.55 = 0.176 across, and its pupil, half of that, 0.088.
    Transform& h = headGo->transform();
    part(h, "Crest", {0, 0.55f, -0.2f}, {0.25f, 0.7f, 0.7f}, sphere, mats.crest, {-20, 0, 0});
    // The sign mirrors the x offsets, which moves each eye outward from the middle and each pupil
    // outward on its eye.
    for (float side : {-1.f, 1.f}) {
        GameObject* eye = part(h, "Eye", {side * 0.3f, 0.15f, 0.3f}, Vector3(0.32f), sphere, mats.eyeWhite);
        part(eye->transform(), "Pupil", {side * 0.1f, 0, 0.3f}, Vector3(0.5f), sphere, mats.eyePupil);
    }
    // Before its tilt the beak runs from 0.2 to 1.0 along z in head units. The head's surface lies
    // at 0.5, so the back of the beak is buried and leaves no gap.
    part(h, "Beak", {0, -0.1f, 0.6f}, {0.22f, 0.22f, 0.8f}, cube, mats.beak, {20, 0, 0});
    wp->m_holder = &holder->transform();
    return wp;
}

// 3x5 glyphs of the ten digits, top row first.
constexpr const char* GLYPHS[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

// The digit must be 0 to 9, since it indexes GLYPHS unchecked. The lambda captures it by value, so
// the builder can still run after this function has returned.
Prefab DigitPrefab(int digit) {
    return Prefab("Digit" + std::to_string(digit), [digit](GameObject& root) {
        auto* number = root.AddComponent<SDNumber>();
        number->m_number = digit;
        // The glyph sits on the head's path at the bottom of the tube and stays upright.
        GameObject* glyph = Child(root.transform(), "Glyph", {0, -L::HEAD_RIDE_RADIUS + 0.6f, 0});
        // The cubes fill 95% of a cell, which leaves thin visible gaps between boxes, while the
        // colliders below span the full cell and leave none. One mesh serves every box of the
        // glyph.
        const MeshPtr cube = MeshBuilder::Box(Vector3(L::DIGIT_CUBE * 0.95f));
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                // Blank cells get no object at all, so the number of boxes depends on the digit: a
                // 1 has 8 boxes, an 8 has 13.
                if (GLYPHS[digit][row][col] != '#') continue;
                // Centres the 3x5 grid on the glyph and flips the rows, because row 0 is the top.
                // Row 0, column 2 lands at (1, 2) cells and row 4, column 0 at (-1, -2).
                const Vector3 at((col - 1) * L::DIGIT_CUBE, (2 - row) * L::DIGIT_CUBE, 0);
                GameObject* box = Child(glyph->transform(), "Box", at);
                box->SetTag("Number");
                AddMesh(*box, cube, Materials().digit);
                box->AddComponent<BoxCollider>(Vector3(L::DIGIT_CUBE));
                auto* rb = box->AddComponent<Rigidbody>();
                // Kinematic and without gravity, the boxes hold the shape of the digit instead of
                // falling apart as soon as they are built.
                rb->SetKinematic(true);
                rb->SetUseGravity(false);
                auto* g = box->AddComponent<GravityLevelText>();
                // Each box's GravityLevelText gets that box's own body and transform, and SDNumber
                // collects them in m_boxes row by row from the top.
                g->m_rigidBody = rb;
                g->m_transform = &box->transform();
                number->m_boxes.emplace_back(g);
            }
    });
}

SDNumberHandler* BuildDigits(Transform& root) {
    // The snake is also built at START_Z, so DIGITS_AHEAD is the distance between its start and
    // the number.
    GameObject* go = Child(root, "LevelNumber", {0, 0, L::START_Z + L::DIGITS_AHEAD});
    auto* h = go->AddComponent<SDNumberHandler>();
    // The slot index equals the digit its prefab builds, so a decimal digit can be used directly
    // as an index into m_numbers. Keep the two in step.
    for (int d = 0; d < 10; ++d)
        h->m_numbers[static_cast<size_t>(d)] = DigitPrefab(d);
    h->m_numberHolder = &go->transform();
    // This is the same shared material the digit boxes are built with, not one made for this
    // handler.
    h->m_digitMat = Materials().digit;
    return h;
}

} // namespace scenes::ingame
