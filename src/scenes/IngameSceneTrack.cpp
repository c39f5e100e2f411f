#include "scenes/IngameSceneTrack.h"

#include <string>

#include "content/ObstacleCatalogue.h"
#include "content/ProceduralMeshes.h"
#include "content/RingRecipes.h"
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

// One segment spans the 100 units in front of its position, so segment 0 at 99.9 covers the start.
SDPipeElement* Segment(Transform& parent, const char* name, const MeshPtr& mesh, const MaterialPtr& mat) {
    GameObject* go = Child(parent, name);
    go->AddComponent<MeshRenderer>(mesh, mat);
    go->AddComponent<MeshCollider>(mesh);
    auto* draw = go->AddComponent<IndentDraw>();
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

    const MeshPtr tube = content::ProceduralMeshes::Tube(TG::INNER_RADIUS, TG::SIDES, TG::SEGMENT_LENGTH);
    for (int i = 0; i < TG::SEGMENT_COUNT; ++i) {
        // A segment the level does not need stays at its authored place, further down the track.
        SDPipeElement* seg = Segment(trackGo->transform(), "Pipe", tube, i % 2 == 0 ? pipe01 : pipe02);
        seg->transform().SetLocalPosition({0, 0, (i + 1) * (TG::SEGMENT_LENGTH - 0.1f)});
        track->m_pipes.emplace_back(seg);
    }
    SDPipeElement* end = Segment(trackGo->transform(), "PipeEnd", tube, pipe01);
    GameObject* cap = Child(end->transform(), "Cap");
    cap->AddComponent<MeshRenderer>(content::ProceduralMeshes::Disc(TG::INNER_RADIUS, TG::SIDES), pipe02);
    track->m_pipeEnd = &end->transform();
    track->m_endPipe = end;
    return track;
}

std::vector<LevelData> DesignedLevels() {
    return {};
}

} // namespace scenes
