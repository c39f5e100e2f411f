#include "scenes/IngameSceneTrack.h"

#include <string>

#include "content/DesignedLevels.h"
#include "content/ObstacleCatalogue.h"
#include "content/ProceduralMeshes.h"
#include "content/RingRecipes.h"
#include "content/TrackRecipe.h"
#include "content/TubeGeometry.h"
#include "gameplay/IndentDraw.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPipeElement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace scenes {

using namespace platform;
using namespace Snake;
namespace TG = content::TubeGeometry;

namespace {
GameObject* Child(Transform& parent, const char* name, Vector3 at = Vector3(0)) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(at);
    return go;
}

// Drawn every 4 units along, so the per-vertex fog fades smoothly; the collider keeps the plain mesh.
constexpr int TUBE_ROWS = 25;
// Past this distance a segment is drawn with half the sides and a fifth of the rows: a tenth of the
// triangles, and the difference stays under a third of a pixel and a step of colour in the fog there.
constexpr float TUBE_FAR_DISTANCE = 100;
constexpr int TUBE_FAR_SIDES = TG::SIDES / 2;
constexpr int TUBE_FAR_ROWS = 5;
// The pipe skin's texture repeats this often along one segment: a band rushes past every 8 units.
constexpr float TUBE_TILES = 12;

// One segment spans the 100 units in front of its position, so segment 0 at 99.9 covers the start.
// Each segment has its own material for its own trail map; the rest of its look (the pipe skin's
// texture, which the skin switch changes) comes from the shared pipe material below it.
SDPipeElement* Segment(Transform& parent, const char* name, const MeshPtr& drawn, const MeshPtr& coarse,
                       const MeshPtr& collider, const MaterialPtr& look) {
    GameObject* go = Child(parent, name);
    auto own = std::make_shared<Material>(Shaders::Tube);
    own->name = "PipeSegment";
    own->base = look;
    // Drawn after the other opaque things, so the depth test skips the tube behind rings and the snake.
    own->renderQueue = 2450;
    auto* renderer = go->AddComponent<MeshRenderer>(drawn, own);
    renderer->farMesh = coarse;
    renderer->farDistance = TUBE_FAR_DISTANCE;
    go->AddComponent<MeshCollider>(collider);
    auto* draw = go->AddComponent<IndentDraw>();
    draw->texture = content::TrackRecipe::CleanSurface();
    draw->stampTexture = content::TrackRecipe::StampTexture();
    draw->tempTestRenderTexture = std::make_shared<Texture>(TG::INDENT_MAP_SIZE, TG::INDENT_MAP_SIZE);
    draw->m_renderer = go->GetComponent<MeshRenderer>();
    auto* pipe = go->AddComponent<SDPipeElement>();
    pipe->m_indentDraw = draw;
    pipe->m_radius = TG::SEGMENT_LENGTH;
    return pipe;
}
// The ring templates, made once: their prototypes are built once per engine and shared by every load,
// instead of a new set per run.
struct RingTemplates {
    bool loaded = false;
    Prefab finish;
    std::vector<Prefab> rings;
};

bool InstallRings(SDObstacleResources& resources, std::string& error) {
    static RingTemplates cache;
    if (!cache.loaded) {
        auto cat = content::ObstacleCatalogue::Load(&error);
        if (!cat) return false;
        cache.finish = content::RingRecipes::Ring(cat->finish, -1, true);
        for (size_t i = 0; i < cat->templates.size(); ++i)
            cache.rings.push_back(content::RingRecipes::Ring(cat->templates[i], static_cast<int>(i), false));
        cache.loaded = true;
    }
    // Copies made after the prototype exists share it.
    cache.finish.Prototype();
    for (const Prefab& p : cache.rings)
        p.Prototype();
    resources.SetTemplates(cache.finish, cache.rings);
    return true;
}
} // namespace

SDLevelEntity* BuildTrack(Transform& root, const MaterialPtr& pipe01, const MaterialPtr& pipe02) {
    GameObject* trackGo = Child(root, "Track");
    auto* resources = trackGo->AddComponent<SDObstacleResources>();
    std::string error;
    if (!InstallRings(*resources, error)) Log::Error("ring catalogue: " + error);
    auto* track = trackGo->AddComponent<SDLevelEntity>();
    track->m_obResources = resources;
    track->m_pipeBegin = &Child(trackGo->transform(), "PipeBegin")->transform();
    track->m_obstaclesHolder = &Child(trackGo->transform(), "Obstacles")->transform();

    static const MeshPtr tube =
        content::ProceduralMeshes::Tube(TG::INNER_RADIUS, TG::SIDES, TG::SEGMENT_LENGTH);
    static const MeshPtr drawn =
        content::ProceduralMeshes::Tube(TG::INNER_RADIUS, TG::SIDES, TG::SEGMENT_LENGTH, TUBE_ROWS);
    static const MeshPtr coarse =
        content::ProceduralMeshes::Tube(TG::INNER_RADIUS, TUBE_FAR_SIDES, TG::SEGMENT_LENGTH, TUBE_FAR_ROWS);
    for (const MaterialPtr& m : {pipe01, pipe02}) {
        m->SetVector("_MainTex_ST", Vector4(1, TUBE_TILES, 0, 0));
        m->SetColor("_IndentColor", Color(0.3f, 0.26f, 0.36f));
        m->SetFloat("_IndentStrength", 0.85f);
    }
    for (int i = 0; i < TG::SEGMENT_COUNT; ++i) {
        // A segment the level does not need stays at its authored place, further down the track.
        SDPipeElement* seg =
            Segment(trackGo->transform(), "Pipe", drawn, coarse, tube, i % 2 == 0 ? pipe01 : pipe02);
        seg->transform().SetLocalPosition({0, 0, (i + 1) * (TG::SEGMENT_LENGTH - 0.1f)});
        track->m_pipes.emplace_back(seg);
    }
    SDPipeElement* end = Segment(trackGo->transform(), "PipeEnd", drawn, coarse, tube, pipe01);
    GameObject* cap = Child(end->transform(), "Cap");
    cap->AddComponent<MeshRenderer>(content::ProceduralMeshes::Disc(TG::INNER_RADIUS, TG::SIDES), pipe02);
    track->m_pipeEnd = &end->transform();
    track->m_endPipe = end;
    return track;
}

std::vector<LevelData> DesignedLevels() {
    return content::DesignedLevels::Get();
}

} // namespace scenes
