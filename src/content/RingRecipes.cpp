/*
 * Turns ring definitions into prefabs and hands them to SDObstacleResources. InstallFromAssets
 * loads the catalogue, Install calls Ring for each template and for the finish, and Ring builds
 * the meshes at once but leaves the game objects to a function run with the root of each copy.
 * Meshes and most materials are therefore shared between copies, while objects and components are
 * made anew. The material of the broken pieces is the exception: it belongs to the current engine,
 * not to the program.
 */
#include "content/RingRecipes.h"

#include <algorithm>
#include <cmath>

#include "content/BrokenPiecesSet.h"
#include "gameplay/GravityObj.h"
#include "content/ProceduralMeshes.h"
#include "content/TubeGeometry.h"
#include "gameplay/RotLimitObjBehaviour.h"
#include "ui/IconArt.h"
#include "gameplay/SDDiamondPickup.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "platform/core/Engine.h"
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

// Ring band faces run u along the arc (one step per tessellation quad) and v across the band, from the
// inner rim to the outer. A light rim at both edges gives the solid bands a moulded look.
platform::TexturePtr RimTexture() {
    // Built on first use and then shared by the solid and finish materials.
    static platform::TexturePtr t = [] {
        auto tex = std::make_shared<platform::Texture>(4, 32);
        for (int y = 0; y < 32; ++y) {
            // Sampled at the texel's centre. Row 0 has v and edge of about 0.016 and gets 1.25,
            // capped to 1 when written; row 8 has an edge of about 0.27 and gets about 0.98, so
            // the body is slightly darker than the rims.
            const float v = (y + 0.5f) / 32.f;
            const float edge = std::min(v, 1.f - v);
            const float k = edge < 0.08f ? 1.25f : edge < 0.16f ? 1.1f : 1.f - 0.08f * (0.5f - edge);
            for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color(std::min(k, 1.f), std::min(k, 1.f), std::min(k, 1.f)));
        }
        tex->wrapMode = platform::WrapMode::Clamp;
        tex->MarkDirty();
        return tex;
    }();
    return t;
}

// Hazard stripes: one diagonal stripe of hot red and one of near black per tessellation step, so a trap
// reads as dangerous at a glance whatever the ring colour around it.
platform::TexturePtr HazardTexture() {
    static platform::TexturePtr t = [] {
        constexpr int N = 32;
        auto tex = std::make_shared<platform::Texture>(N, N);
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // The value is constant along a diagonal: x + y = 0 gives 1/32, a light texel, and
                // x + y = 15 gives 0.5, the first dark one. Moving 32 texels adds exactly 1, so
                // the stripes continue across a repeat.
                const float s = std::fmod((x + y + 1.f) / N, 1.f);
                const float v = (y + 0.5f) / N;
                // With 32 rows this picks the outer three at each edge, 0..2 and 29..31.
                const bool rim = v < 0.08f || v > 0.92f;
                // The light stripe is stored as white; the red is set as the colour of
                // DeadlyMaterial.
                Color c = rim ? Color(1.f, 0.85f, 0.2f) : s < 0.5f ? Color(1.f, 1.f, 1.f) : Color(0.16f, 0.02f, 0.04f);
                tex->SetPixel(x, y, c);
            }
        tex->MarkDirty();
        return tex;
    }();
    return t;
}

// Solid parts take the pattern colour per ring; these stay fixed so a trap never looks like a wall.
// Ring bands are matte: a ring sweeping past the camera covers half the screen, and a per-pixel highlight
// there costs more than the whole tube on a software rasteriser.
MaterialPtr SolidMaterial() {
    static MaterialPtr m = [] {
        auto s = MakeMaterial("RingSolid", Color::White());
        s->SetMainTexture(RimTexture());
        return s;
    }();
    return m;
}
MaterialPtr FinishMaterial() {
    static MaterialPtr m = [] {
        auto f = MakeMaterial("RingFinish", Color(1.f, 0.84f, 0.25f));
        f->SetMainTexture(RimTexture());
        f->SetFloat("_Glossiness", 0.6f);
        f->SetColor("_EmissionColor", Color(0.25f, 0.18f, 0.02f, 1));
        return f;
    }();
    return m;
}
// Faceted (flat normals per face), glossy and glowing a little, so diamonds sparkle as they turn.
MaterialPtr DiamondMaterial() {
    static MaterialPtr m = [] {
        auto d = MakeMaterial("Diamond", DiamondLook::COLOR);
        d->transparent = true;
        d->SetFloat("_Glossiness", 0.9f);
        d->SetColor("_EmissionColor", DiamondLook::EMISSION);
        return d;
    }();
    return m;
}

// Arc takes half the thickness, measured each way from z = 0, hence the division. Solid arcs,
// deadly arcs and blades all come from here, so they share the same radii and depth.
MeshPtr BandArc(float from, float to) {
    return ProceduralMeshes::Arc(from, to, G::RING_INNER_RADIUS, G::RING_OUTER_RADIUS, G::RING_THICKNESS / 2);
}

// A null tag leaves the new object's tag as it was created, which the diamond slots rely on.
GameObject* Child(GameObject& parent, const std::string& name, const char* tag) {
    GameObject* go = GameObject::Create(name, &parent.transform());
    if (tag) go->SetTag(tag);
    return go;
}

// Meshes of one template, built once and shared by all its copies.
struct RingArt {
    // Entry i of `deadly` and `blades` belongs to entry i of the same list in the definition;
    // `solid` follows the order of SolidArcs.
    std::vector<MeshPtr> solid, deadly, blades;
    MeshPtr solidLook;
};
} // namespace

// One material for the whole program, so changing it would alter the deadly parts of all rings at
// once.
MaterialPtr RingRecipes::DeadlyMaterial() {
    static MaterialPtr m = [] {
        auto d = MakeMaterial("RingDeadly", Color(0.92f, 0.08f, 0.1f));
        d->SetMainTexture(HazardTexture());
        d->SetColor("_EmissionColor", Color(0.35f, 0.02f, 0.03f, 1)); // glows through the fog
        return d;
    }();
    return m;
}

MaterialPtr RingRecipes::BrokenMaterial() {
    // One per engine: a run recolours it, and the next engine's run must start from the plain colour.
    struct Look {
        MaterialPtr m = MakeMaterial("BrokenPieces", Color(1.f, 0.55f, 0.15f));
    };
    // Looks up the engine that is current at the time of the call, so the result should not be
    // kept in a static.
    return platform::Engine::Current().State<Look>().m;
}

// The prefab is created once and shared; its function lays 16 chunks in a circle, 22.5 degrees
// apart, for each copy.
std::shared_ptr<const platform::Prefab> RingRecipes::BrokenPieces() {
    static auto prefab = std::make_shared<const platform::Prefab>("BrokenPieces", [](GameObject& root) {
        const Vector3 size(0.9f, 0.9f, 0.6f);
        static MeshPtr chunk = ProceduralMeshes::Box(size);
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            float roll = 360.f * static_cast<float>(i) / n;
            GameObject* piece = GameObject::Create(platform::Str("Piece", i), &root.transform());
            // Halfway between the inner and outer radius, so the chunks start in the middle of the
            // band. Piece 4 sits at roll 90 and is turned by the same 90 degrees to stay in line
            // with the ring.
            piece->transform().SetLocalPosition(G::DirectionAt(roll) * ((G::RING_INNER_RADIUS + G::RING_OUTER_RADIUS) / 2));
            piece->transform().SetLocalEulerAngles(Vector3(0, 0, roll));
            // The material is fetched here, while a copy is being built, and not captured with the
            // static prefab; otherwise pieces in a later engine would keep the first engine's
            // colour.
            piece->AddComponent<platform::MeshRenderer>(chunk, BrokenMaterial());
            piece->AddComponent<platform::BoxCollider>(size);
            auto* body = piece->AddComponent<platform::Rigidbody>();
            // The body's own gravity is switched off, and GravityObj is given the body and
            // transform to work with instead.
            body->SetUseGravity(false);
            auto* loose = piece->AddComponent<Snake::GravityObj>();
            loose->m_rigidBody = body;
            loose->m_transform = &piece->transform();
        }
        root.AddComponent<BrokenPiecesSet>();
    });
    return prefab;
}

// Expects a definition that ReadTemplate accepted. All meshes are made here, once per template;
// the function returned inside the prefab only attaches them, so making another copy builds no
// geometry.
platform::Prefab RingRecipes::Ring(const ObstacleDef& def, int index, bool finish) {
    auto art = std::make_shared<RingArt>();
    for (const ArcDef& a : def.SolidArcs()) art->solid.push_back(BandArc(a.from, a.to));
    for (const ArcDef& a : def.deadly) art->deadly.push_back(BandArc(a.from, a.to));
    // Modelled around roll 0, unlike the deadly arcs, because the blade object is rotated to its
    // place later: a width of 20 gives -10..10. Building it at its centre would apply that angle
    // twice.
    for (const SwingDef& s : def.swings) art->blades.push_back(BandArc(-s.width / 2, s.width / 2));
    // The merged mesh lets the root draw all solid arcs with one renderer, while the separate arcs
    // are kept for the colliders.
    art->solidLook = ProceduralMeshes::Merge(art->solid);
    static MeshPtr diamond = ProceduralMeshes::Diamond(G::DIAMOND_SIZE);

    // The definition is captured by value and the meshes through a shared pointer, so the prefab
    // stays usable after the caller's catalogue is gone.
    return platform::Prefab(def.name, [def, index, finish, art](GameObject& root) {
        auto* ob = root.AddComponent<Snake::SDObstacle>();
        ob->m_index = index;
        ob->m_diff = def.diff;
        ob->m_weight = def.weight;
        ob->m_trapNumber = def.trapNumber;
        ob->m_minRot = def.minRot;
        ob->m_isEndGame = finish;
        ob->m_brokenObjTemplate = BrokenPieces();
        // This renderer covers the solid arcs only; deadly parts and diamonds bring their own, so
        // recolouring it leaves them alone.
        ob->m_obRenderer = root.AddComponent<platform::MeshRenderer>(art->solidLook,
                                                                    finish ? FinishMaterial() : SolidMaterial());

        // Colliders without renderers: the root already draws these arcs, and a second renderer
        // would draw them twice.
        for (size_t i = 0; i < art->solid.size(); ++i)
            Child(root, platform::Str("Solid", i), "Obstacle")->AddComponent<platform::MeshCollider>(art->solid[i]);
        // These meshes already lie at their final angles, so the objects get no rotation.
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
            // Holds the middle and the reach of the swing, not its two ends: a centre of 90 with
            // amplitude 20 is stored as (90, 20). SolidArcs left that whole sweep open, plus half
            // a blade width on either side.
            swing->m_angle = platform::Vector2(s.centre, s.amplitude);
            swing->m_speed = s.speed;
            swing->m_randomDir = s.randomDir;
        }
        for (size_t i = 0; i < def.gaps.size(); ++i) {
            GameObject* slot = Child(root, platform::Str("Slot", i), nullptr);
            // Turning the slot places the gem: the gem hangs straight down at a fixed radius, the
            // position for roll 0, and the slot's rotation carries it to the middle of the gap.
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
            // A square as wide as the tube's inner diameter covers the whole round opening, so the
            // marker cannot be passed by at the side.
            float across = 2.f * G::INNER_RADIUS;
            marker->AddComponent<platform::BoxCollider>(Vector3(across, across, 0.2f))->SetTrigger(true);
        }
        // Comes last, when the fields are set and all the children hang under the root.
        ob->OnValidate();
    });
}

// A ring's index is its place in the catalogue, and the finish gets -1 so that it matches no
// entry. Ring copies what it needs, so `catalogue` may be dropped afterwards.
void RingRecipes::Install(Snake::SDObstacleResources& resources, const CatalogueDef& catalogue) {
    std::vector<platform::Prefab> rings;
    rings.reserve(catalogue.templates.size());
    for (size_t i = 0; i < catalogue.templates.size(); ++i)
        rings.push_back(Ring(catalogue.templates[i], static_cast<int>(i), false));
    resources.SetTemplates(Ring(catalogue.finish, -1, true), std::move(rings));
}

// When loading fails, this returns before Install, so the component keeps the templates it had.
bool RingRecipes::InstallFromAssets(Snake::SDObstacleResources& resources, std::string* error) {
    auto cat = ObstacleCatalogue::Load(error);
    if (!cat) return false;
    Install(resources, *cat);
    return true;
}

} // namespace content
