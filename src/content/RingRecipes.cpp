#include "content/RingRecipes.h"

#include "content/BrokenPiecesMotion.h"
#include "content/ProceduralMeshes.h"
#include "content/TubeGeometry.h"
#include "gameplay/RotLimitObjBehaviour.h"
#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::Vector3;
namespace G = TubeGeometry;

namespace {
MaterialPtr MakeMaterial(const char* name, Color c, const char* shader = platform::Shaders::Lit) {
    auto m = std::make_shared<platform::Material>(shader);
    m->name = name;
    m->SetColor(c);
    return m;
}

// Solid parts take the pattern colour per ring; these stay fixed so a trap never looks like a wall.
MaterialPtr SolidMaterial() {
    static MaterialPtr m = MakeMaterial("RingSolid", Color::White());
    return m;
}
MaterialPtr FinishMaterial() {
    static MaterialPtr m = MakeMaterial("RingFinish", Color(1.f, 0.84f, 0.25f));
    return m;
}
MaterialPtr DiamondMaterial() {
    static MaterialPtr m = [] {
        auto d = MakeMaterial("Diamond", Color(0.55f, 0.95f, 1.f, 0.9f));
        d->transparent = true;
        return d;
    }();
    return m;
}

MeshPtr BandArc(float from, float to) {
    return ProceduralMeshes::Arc(from, to, G::RING_INNER_RADIUS, G::RING_OUTER_RADIUS, G::RING_THICKNESS / 2);
}

GameObject* Child(GameObject& parent, const std::string& name, const char* tag) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    if (tag) go->SetTag(tag);
    return go;
}

// Meshes of one template, built once and shared by all its copies.
struct RingArt {
    std::vector<MeshPtr> solid, deadly, blades;
    MeshPtr solidLook;
};
} // namespace

MaterialPtr RingRecipes::DeadlyMaterial() {
    static MaterialPtr m = MakeMaterial("RingDeadly", Color(0.92f, 0.08f, 0.1f));
    return m;
}

MaterialPtr RingRecipes::BrokenMaterial() {
    static MaterialPtr m = MakeMaterial("BrokenPieces", Color(1.f, 0.55f, 0.15f));
    return m;
}

std::shared_ptr<const platform::Prefab> RingRecipes::BrokenPieces() {
    static auto prefab = std::make_shared<const platform::Prefab>("BrokenPieces", [](GameObject& root) {
        static MeshPtr chunk = ProceduralMeshes::Box(Vector3(0.9f, 0.9f, 0.6f));
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            float roll = 360.f * static_cast<float>(i) / n;
            GameObject* piece = GameObject::Create(platform::Str("Piece", i), &root.transform());
            piece->transform().SetLocalPosition(G::DirectionAt(roll) * ((G::RING_INNER_RADIUS + G::RING_OUTER_RADIUS) / 2));
            piece->transform().SetLocalEulerAngles(Vector3(0, 0, roll));
            piece->AddComponent<platform::MeshRenderer>(chunk, BrokenMaterial());
        }
        root.AddComponent<BrokenPiecesMotion>();
    });
    return prefab;
}

platform::Prefab RingRecipes::Ring(const ObstacleDef& def, int index, bool finish) {
    auto art = std::make_shared<RingArt>();
    for (const ArcDef& a : def.SolidArcs()) art->solid.push_back(BandArc(a.from, a.to));
    for (const ArcDef& a : def.deadly) art->deadly.push_back(BandArc(a.from, a.to));
    for (const SwingDef& s : def.swings) art->blades.push_back(BandArc(-s.width / 2, s.width / 2));
    art->solidLook = ProceduralMeshes::Merge(art->solid);
    static MeshPtr diamond = ProceduralMeshes::Diamond(G::DIAMOND_SIZE);

    return platform::Prefab(def.name, [def, index, finish, art](GameObject& root) {
        auto* ob = root.AddComponent<Snake::SDObstacle>();
        ob->m_index = index;
        ob->m_diff = def.diff;
        ob->m_weight = def.weight;
        ob->m_trapNumber = def.trapNumber;
        ob->m_minRot = def.minRot;
        ob->m_isEndGame = finish;
        ob->m_brokenObjTemplate = BrokenPieces();
        ob->m_obRenderer = root.AddComponent<platform::MeshRenderer>(art->solidLook,
                                                                    finish ? FinishMaterial() : SolidMaterial());

        for (size_t i = 0; i < art->solid.size(); ++i)
            Child(root, platform::Str("Solid", i), "Obstacle")->AddComponent<platform::MeshCollider>(art->solid[i]);
        for (size_t i = 0; i < art->deadly.size(); ++i) {
            GameObject* part = Child(root, platform::Str("Deadly", i), "DeathObj");
            part->AddComponent<platform::MeshRenderer>(art->deadly[i], DeadlyMaterial());
            part->AddComponent<platform::MeshCollider>(art->deadly[i]);
        }
        for (size_t i = 0; i < def.swings.size(); ++i) {
            const SwingDef& s = def.swings[i];
            GameObject* blade = Child(root, platform::Str("Blade", i), "DeathObj");
            blade->transform().SetLocalEulerAngles(Vector3(0, 0, s.centre));
            blade->AddComponent<platform::MeshRenderer>(art->blades[i], DeadlyMaterial());
            blade->AddComponent<platform::MeshCollider>(art->blades[i]);
            auto* swing = blade->AddComponent<Snake::RotLimitObjBehaviour>();
            swing->m_angle = platform::Vector2(s.centre, s.amplitude);
            swing->m_speed = s.speed;
            swing->m_randomDir = s.randomDir;
        }
        for (size_t i = 0; i < def.gaps.size(); ++i) {
            GameObject* slot = Child(root, platform::Str("Slot", i), nullptr);
            slot->transform().SetLocalEulerAngles(Vector3(0, 0, def.gaps[i].at));
            slot->AddComponent<Snake::SDDiamondPickup>();
            GameObject* gem = Child(*slot, "Diamond", "Diamond");
            gem->transform().SetLocalPosition(Vector3(0, -G::DIAMOND_RADIUS, 0));
            gem->AddComponent<platform::MeshRenderer>(diamond, DiamondMaterial());
            gem->AddComponent<platform::SphereCollider>(G::DIAMOND_SIZE)->SetTrigger(true);
        }
        if (finish) {
            GameObject* marker = Child(root, "WinMarker", "WinMarker");
            marker->transform().SetLocalPosition(Vector3(0, 0, G::WIN_MARKER_Z));
            float across = 2.f * G::INNER_RADIUS;
            marker->AddComponent<platform::BoxCollider>(Vector3(across, across, 0.2f))->SetTrigger(true);
        }
        ob->OnValidate();
    });
}

void RingRecipes::Install(Snake::SDObstacleResources& resources, const CatalogueDef& catalogue) {
    std::vector<platform::Prefab> rings;
    rings.reserve(catalogue.templates.size());
    for (size_t i = 0; i < catalogue.templates.size(); ++i)
        rings.push_back(Ring(catalogue.templates[i], static_cast<int>(i), false));
    resources.SetTemplates(Ring(catalogue.finish, -1, true), std::move(rings));
}

bool RingRecipes::InstallFromAssets(Snake::SDObstacleResources& resources, std::string* error) {
    auto cat = ObstacleCatalogue::Load(error);
    if (!cat) return false;
    Install(resources, *cat);
    return true;
}

} // namespace content
