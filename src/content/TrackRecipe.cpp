/*
 * Assembles the track object: a pool of tube segments, an end segment closed by a disc and a plain
 * tail behind the start, all under one root. Build creates the root inactive, fills in
 * SDLevelEntity's references, and activates the root only at the end. The segments share one mesh,
 * the clean surface and the stamp, but each has its own tube material and those with a trail their
 * own map to draw into.
 */
#include "content/TrackRecipe.h"

#include "content/ProceduralMeshes.h"
#include "content/TubeGeometry.h"
#include "gameplay/IndentDraw.h"
#include "gameplay/SDLevelEntity.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPipeElement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::Vector3;
namespace G = TubeGeometry;

namespace {
// One mesh serves as both the drawn tube and the collider of each segment, so changing it in place
// would affect them all.
platform::MeshPtr TubeMesh() {
    static platform::MeshPtr m = ProceduralMeshes::Tube(G::INNER_RADIUS, G::SIDES, G::SEGMENT_LENGTH);
    return m;
}

platform::MaterialPtr StampMaterial() {
    static platform::MaterialPtr m = [] {
        auto mat = std::make_shared<platform::Material>(platform::Shaders::Unlit);
        mat->name = "IndentStamp";
        return mat;
    }();
    return m;
}

// Makes a new material on each call, unlike StampMaterial, so what is set on one segment does not
// show on the others.
platform::MaterialPtr TubeMaterial() {
    auto m = std::make_shared<platform::Material>(platform::Shaders::Tube);
    m->name = "Tube";
    m->SetColor(Color(0.93f, 0.93f, 0.96f));
    return m;
}

// A segment spanning local z -length .. 0 with its own trail map.
GameObject* Segment(GameObject& root, const std::string& name, float z, bool withTrail) {
    GameObject* go = GameObject::Create(name, &root.transform());
    go->transform().SetLocalPosition(Vector3(0, 0, z));
    go->AddComponent<platform::MeshRenderer>(TubeMesh(), TubeMaterial());
    go->AddComponent<platform::MeshCollider>(TubeMesh());
    // Without a trail, as for the tail, a segment is just the tube and its collider, with neither
    // IndentDraw nor SDPipeElement.
    if (withTrail) {
        auto* draw = go->AddComponent<Snake::IndentDraw>();
        draw->texture = TrackRecipe::CleanSurface();
        draw->stampTexture = TrackRecipe::StampTexture();
        // Created per segment, because a shared map would make a mark on one segment appear on all
        // of them. It has the same size as the clean surface.
        draw->tempTestRenderTexture = std::make_shared<platform::Texture>(G::INDENT_MAP_SIZE, G::INDENT_MAP_SIZE);
        draw->mat = StampMaterial();
        // The element is linked to its own segment's IndentDraw; Build later finds it with
        // GetComponent, which is why segments in the pool need a trail.
        go->AddComponent<Snake::SDPipeElement>()->m_indentDraw = draw;
    }
    return go;
}
} // namespace

// A plain white map shared by all trail segments as their `texture`; painting into it would change
// the starting surface for all of them.
platform::TexturePtr TrackRecipe::CleanSurface() {
    static platform::TexturePtr t = [] {
        auto tex = std::make_shared<platform::Texture>(G::INDENT_MAP_SIZE, G::INDENT_MAP_SIZE, Color::White());
        tex->name = "CleanSurface";
        return tex;
    }();
    return t;
}

platform::TexturePtr TrackRecipe::StampTexture() {
    static platform::TexturePtr t = [] {
        auto tex = std::make_shared<platform::Texture>(G::STAMP_WIDTH, G::STAMP_HEIGHT, Color::Clear());
        tex->name = "IndentStamp";
        for (int y = 0; y < G::STAMP_HEIGHT; ++y)
            for (int x = 0; x < G::STAMP_WIDTH; ++x) {
                // Maps texel centres to -1..1 on both axes, so the stamp is an ellipse that fills
                // the texture whatever its proportions: with a width of 4, x = 0 gives -0.75.
                float dx = (x + 0.5f) / G::STAMP_WIDTH * 2 - 1, dy = (y + 0.5f) / G::STAMP_HEIGHT * 2 - 1;
                // Deep in the middle of the groove, fading out at its rim.
                float a = platform::Mathf::Clamp01(1.f - (dx * dx + dy * dy));
                // Squaring makes the fade steeper towards the rim. The middle has an alpha of
                // about 0.7; halfway out `a` is 0.75 and the alpha about 0.39; the corners are
                // clamped to 0.
                tex->SetPixel(x, y, Color(0.08f, 0.08f, 0.1f, a * a * 0.7f));
            }
        return tex;
    }();
    return t;
}

// `resources` is only passed on to the level entity. The returned component belongs to the new
// "Track" object under `parent`.
Snake::SDLevelEntity* TrackRecipe::Build(platform::Transform* parent, Snake::SDObstacleResources* resources) {
    GameObject* root = GameObject::Create("Track", parent);
    // Built switched off so the trail surfaces wake with every field in place.
    root->SetActive(false);
    auto* track = root->AddComponent<Snake::SDLevelEntity>();
    track->m_obResources = resources;
    track->m_pipeBegin = &GameObject::Create("PipeBegin", &root->transform())->transform();
    track->m_obstaclesHolder = &GameObject::Create("Obstacles", &root->transform())->transform();
    // The segments wait behind the start until the level places them.
    for (int i = 0; i < G::SEGMENT_COUNT; ++i)
        track->m_pipes.emplace_back(
            Segment(*root, platform::Str("Pipe", i), -G::SEGMENT_LENGTH, true)->GetComponent<Snake::SDPipeElement>());
    // Starts at z = 0 and so spans one segment length back from there; it is kept apart from the
    // pool in m_pipes.
    track->m_pipeEnd = &Segment(*root, "PipeEnd", 0, true)->transform();
    // The disc sits at local z = 0, the far end of the end segment, and as its child moves along
    // with it.
    GameObject* cap = GameObject::Create("Cap", track->m_pipeEnd.get());
    cap->AddComponent<platform::MeshRenderer>(ProceduralMeshes::Disc(G::INNER_RADIUS, G::SIDES), TubeMaterial());
    // Behind the start the tube goes on, so the camera never looks out of it.
    Segment(*root, "Tail", 0, false);
    // Has to stay after the last segment and reference; anything added later would miss the
    // inactive phase.
    root->SetActive(true);
    return track;
}

} // namespace content
