// The renderer on the null backend: camera conversions, frustum culling, material copies, texture dirty
// rectangles, mesh builders, overlays, UI sources and screen resize events.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenEvents.h"
#include "platform/render/null/NullRenderBackend.h"
#include "support/SceneFixture.h"

using namespace platform;

namespace {

// Runs the renderer with a backend that draws nothing, so culling, fog, materials and overlays can
// be checked by counting. A test places cameras and boxes, calls Step() to run a frame, then reads
// the totals kept by the renderer and the null backend. Pixel numbers in the tests come from a 540
// by 960 screen, whose centre is (270, 480). The texture and mesh builder tests need no scene and
// use plain TEST.
class RenderScene : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below add a system to the fixture's
        // engine.
        SceneFixture::SetUp();
        auto backend = std::make_unique<NullRenderBackend>();
        // Keep the raw pointer before the move: afterwards backend is empty and the renderer owns
        // the object. The fixture must not delete it.
        null = backend.get();
        renderer = engine->AddSystem(std::make_unique<Renderer>(std::move(backend)));
    }
    Camera* MakeCamera(Vector3 pos, Vector3 euler) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    // The default argument is evaluated on each call, so boxes made without a material get
    // separate ones. Pass one in to test sharing.
    MeshRenderer* MakeBox(Vector3 pos, MaterialPtr mat = std::make_shared<Material>()) {
        GameObject* go = GameObject::Create("Box");
        go->transform().SetPosition(pos);
        return go->AddComponent<MeshRenderer>(MeshBuilder::Box(), std::move(mat));
    }
    NullRenderBackend* null = nullptr;
    Renderer* renderer = nullptr;
};

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RenderScene, ScreenAndWorldPointsRoundTripForAnyPose) {
    struct Pose {
        Vector3 pos, euler;
        float fov;
    };
    // The second pose adds roll and the third a steep pitch, so a conversion that only works for
    // an upright camera fails here.
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{1, -2, 3}, {20, 45, 10}, 35}, {{-4, 5, 0}, {300, 190, 0}, 90}};
    // x and y are pixels, z is the depth in front of the camera. The list takes in the centre and
    // two opposite corners of the screen.
    const Vector3 screens[] = {{270, 480, 5}, {0, 0, 1}, {540, 960, 30}, {13, 900, 0.5f}};
    for (const Pose& p : poses) {
        Camera* cam = MakeCamera(p.pos, p.euler);
        cam->SetFieldOfView(p.fov);
        for (Vector3 s : screens) {
            Vector3 world = cam->ScreenToWorldPoint(s);
            ExpectNear(cam->WorldToScreenPoint(world), s, 2e-2f);
            // The ray through the same pixel passes through that world point.
            Ray ray = cam->ScreenPointToRay(s);
            // Measured from the ray's own origin, so the check holds wherever along the line the
            // ray starts.
            Vector3 toPoint = world - ray.origin;
            // For two unit vectors the length of the cross product is the sine of the angle
            // between them, so near 0 means parallel. Opposite directions give 0 as well, which is
            // why the dot product is checked next.
            EXPECT_NEAR(glm::length(glm::cross(Normalized(toPoint), ray.direction)), 0, 1e-3f);
            EXPECT_GT(glm::dot(toPoint, ray.direction), 0);
        }
    }
}

TEST_F(RenderScene, CameraIsLeftHandedWithScreenOriginBottomLeft) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // +x is right, +y is up, +z is in front.
    Vector3 right = cam->WorldToScreenPoint({1, 0, 5});
    Vector3 up = cam->WorldToScreenPoint({0, 1, 5});
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-2f);
    EXPECT_GT(up.y, 480);
    // z is depth along the view axis, not straight-line distance: the point (0, 1, 5) gives 5, not
    // about 5.1.
    EXPECT_NEAR(up.z, 5, 1e-4f);
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 7}), {0, 0, 7});
    // The top edge of the viewport sits at the vertical half-angle.
    Vector3 top = cam->ViewportToWorldPoint({0.5f, 1, 1});
    // At depth 1 the height of the top edge equals the tangent of the half-angle, so atan gives it
    // back: 30 degrees, half of a 60 degree field of view.
    EXPECT_NEAR(std::atan(top.y) * Mathf::Rad2Deg, 30, 1e-3f);
    EXPECT_NEAR(cam->aspect(), 540.f / 960.f, 1e-6f);
}

TEST_F(RenderScene, FrustumCullingKeepsOnlyWhatTheCameraSees) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->SetFarClipPlane(50);
    MakeBox({0, 0, 5});                  // in front
    MakeBox({0, 0, -5});                 // behind
    MakeBox({40, 0, 5});                 // far to the side
    MakeBox({0, 0, 80});                 // past the far plane
    MeshRenderer* big = MakeBox({0, 0, -3});
    // A box of side 1 scaled by 10 around z = -3 spans z from -8 to 2. Its centre is behind the
    // camera, so a test on the centre alone would wrongly cull it.
    big->transform().SetLocalScale(Vector3(10)); // reaches past the camera into view
    MeshRenderer* masked = MakeBox({0, 1, 5});
    // Layer mask 2 and culling mask 1 share no bit, so this box is skipped although it stands in
    // plain view.
    masked->layerMask = 2;
    cam->cullingMask = 1;
    Step();
    // Visible are the box in front and the big one. Culled are the ones behind, to the side and
    // past the far plane.
    EXPECT_EQ(renderer->visibleRenderers(), 2);
    EXPECT_EQ(renderer->culledRenderers(), 3); // the masked one never reaches the frustum test
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    // Two boxes of 12 triangles each.
    EXPECT_EQ(renderer->stats().triangles, 24);

    // A disabled renderer or object is not drawn at all.
    big->SetEnabled(false);
    Step();
    EXPECT_EQ(renderer->visibleRenderers(), 1);
}

TEST_F(RenderScene, FogAndDistanceTrimWhatCannotBeSeen) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const Color haze(0.2f, 0.5f, 0.8f, 1);
    cam->clearFlags = CameraClearFlags::SolidColor;
    // The background must equal the fog colour: a fully fogged object can be left out only when
    // what lies behind it looks the same.
    cam->SetBackgroundColor(haze);
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = haze;
    RenderSettings::Current().fogDensity = 1.f / 120.f; // fogged out from about 300 units on
    struct Case {
        const char* what;
        float z;
        MaterialPtr material;
        bool drawn;
    };
    // Builds a material that differs from a plain one in shader, transparency or a fog density of
    // its own.
    auto make = [](const char* shader, bool transparent = false, bool ownFog = false) {
        auto m = std::make_shared<Material>(shader);
        m->transparent = transparent;
        // 0.001 is about an eighth of the scene's 1/120, so at 320 units this material is still
        // far from fogged out.
        if (ownFog) m->SetFloat("_FogDensity", 0.001f);
        return m;
    };
    // The second case is the baseline that gets dropped. The later ones keep its distance and
    // change the material.
    const Case cases[] = {
        {"lit, in the haze", 250, make(Shaders::Lit), true},
        {"lit, lost in the fog", 320, make(Shaders::Lit), false},
        {"tube, lost in the fog", 320, make(Shaders::Tube), false},
        {"unlit takes no fog", 320, make(Shaders::Unlit), true},
        {"see-through", 320, make(Shaders::Lit, true), true},
        {"its own fog", 320, make(Shaders::Lit, false, true), true},
    };
    // The far plane lies well past 320, so a box missing from the count was dropped by the fog and
    // not by the frustum.
    cam->SetFarClipPlane(1000);
    for (const Case& c : cases) {
        MeshRenderer* r = MakeBox({0, 0, c.z}, c.material);
        Step();
        // Exactly one box is active in each round, so the count is simply 1 or 0.
        EXPECT_EQ(renderer->visibleRenderers(), c.drawn ? 1 : 0) << c.what;
        // A background of another colour shows the far things again.
        cam->SetBackgroundColor(Color(0, 0, 0, 1));
        Step();
        EXPECT_EQ(renderer->visibleRenderers(), 1) << c.what;
        // Put the haze back for the next case, and switch this box off so that it is not counted
        // there.
        cam->SetBackgroundColor(haze);
        r->gameObject().SetActive(false);
    }
}

TEST_F(RenderScene, FarMeshStandsInPastItsDistance) {
    MakeCamera({0, 0, 0}, {0, 0, 0});
    MeshRenderer* r = MakeBox({0, 0, 10});
    r->farMesh = MeshBuilder::Quad();
    r->farDistance = 20;
    struct Case {
        float z;
        // The distance is taken to the near face: at 20.4 that is 19.9, under 20, so the box's 12
        // triangles stay. At 21 it is 20.5 and the 2 triangles of the quad take over.
        int triangles;
    } cases[] = {{10, 12}, {20.4f, 12}, {21, 2}, {200, 2}}; // the box's near face is 0.5 in front of it
    for (const Case& c : cases) {
        r->transform().SetPosition({0, 0, c.z});
        Step();
        EXPECT_EQ(renderer->stats().triangles, c.triangles) << c.z;
    }
}

TEST_F(RenderScene, MeshBoundsFollowEditsForCulling) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    (void)cam;
    auto mesh = MeshBuilder::Quad();
    GameObject::Create("Quad")->AddComponent<MeshRenderer>(mesh, std::make_shared<Material>());
    for (auto& v : mesh->vertices) v += Vector3(0, 0, -10); // moved behind the camera
    // The vertices were edited in place, so the mesh has to be told. Bounds kept from before the
    // edit would leave the quad at the origin instead of 10 units behind the camera.
    mesh->MarkChanged();
    Step();
    EXPECT_EQ(renderer->culledRenderers(), 1);
    EXPECT_NEAR(mesh->bounds().center.z, -10, 1e-5f);
}

TEST_F(RenderScene, PerRendererMaterialIsACopyMadeOnce) {
    auto shared = std::make_shared<Material>(Shaders::Lit);
    auto tex = std::make_shared<Texture>(2, 2);
    shared->SetColor(Color(1, 0, 0));
    shared->SetMainTexture(tex);
    MeshRenderer* a = MakeBox({0, 0, 5}, shared);
    MeshRenderer* b = MakeBox({1, 0, 5}, shared);

    // The first call to material() gives this renderer its own copy. Later calls return the same
    // object, so edits through the reference stay with a.
    Material& own = a->material();
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(&own, &a->material()); // made once
    own.SetColor(Color(0, 1, 0));
    EXPECT_EQ(shared->color(), Color(1, 0, 0));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(1, 0, 0));
    // Once a has its own copy, sharedMaterial() returns that copy and not the one passed to
    // MakeBox.
    EXPECT_EQ(a->sharedMaterial()->color(), Color(0, 1, 0));
    EXPECT_EQ(own.mainTexture(), tex); // textures are shared, not copied
    EXPECT_EQ(own.shader, Shaders::Lit);

    // Assigning a shared material gives up the private copy, so own is not used after this line.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->sharedMaterial(), shared);
}

TEST(RenderTexture, DirtyRectangleGrowsClipsAndClears) {
    Texture t(16, 8);
    // Start from an empty rectangle, so that the first case must yield exactly its own area and
    // not a union with an earlier one.
    t.ClearDirty();
    const uint32_t v0 = t.version();
    struct Case {
        int x, y, w, h;
        int expect[4];
    };
    // Each case builds on the one before, so their order matters. In the second, x runs from 2 to
    // 13 and y from 1 to 4, which gives {2, 1, 11, 3}. In the third, only the pixel at (0, 0)
    // survives clipping, and joining it stretches the area to {0, 0, 13, 4}.
    const Case cases[] = {
        {2, 2, 2, 2, {2, 2, 2, 2}},     // first rectangle
        {10, 1, 3, 1, {2, 1, 11, 3}},   // union with the first
        {-5, -5, 6, 6, {0, 0, 13, 4}},  // clipped at the origin, then joined
        {20, 20, 4, 4, {0, 0, 13, 4}},  // wholly outside: ignored
        {14, 6, 9, 9, {0, 0, 16, 8}},   // clipped at the far edge
    };
    for (const Case& c : cases) {
        t.MarkDirty(c.x, c.y, c.w, c.h);
        const int* r = t.dirtyRect();
        EXPECT_EQ(r[0], c.expect[0]);
        EXPECT_EQ(r[1], c.expect[1]);
        EXPECT_EQ(r[2], c.expect[2]);
        EXPECT_EQ(r[3], c.expect[3]);
    }
    // Five calls, four of which touched the texture. The count is relative to v0, so the starting
    // version does not matter.
    EXPECT_EQ(t.version(), v0 + 4); // the outside rectangle changed nothing
    t.ClearDirty();
    EXPECT_EQ(t.dirtyRect()[2], 0);
    Texture copy(t);
    EXPECT_NE(copy.id(), t.id());
    EXPECT_EQ(copy.dirtyRect()[2], 16); // a copy is new to the GPU
    t.Resize(4, 3, Color(0, 0, 1));
    // Four bytes per pixel: 4 by 3 pixels take 48 bytes.
    EXPECT_EQ(t.width() * t.height() * 4, static_cast<int>(t.pixels().size()));
    // (3, 2) is the last pixel of the new size, so the fill must have reached the end.
    EXPECT_EQ(t.GetPixel(3, 2), Color(0, 0, 1));
}

TEST(RenderMeshBuilder, TrianglesWindClockwiseTowardTheirNormals) {
    struct Named {
        const char* what;
        MeshPtr mesh;
    };
    const Named meshes[] = {{"box", MeshBuilder::Box({1, 2, 3})}, {"sphere", MeshBuilder::Sphere(1)},
                            {"cylinder", MeshBuilder::Cylinder(1, 2)}, {"tube", MeshBuilder::Tube(2, 5, 16, 3)},
                            {"ring arc", MeshBuilder::Ring(1, 2, 0.5f, 12, 30, 200)}, {"quad", MeshBuilder::Quad()}};
    for (const Named& n : meshes) {
        const Mesh& m = *n.mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size()) << n.what;
        ASSERT_EQ(m.uv.size(), m.vertices.size()) << n.what;
        // Work on a copy, so the normals set by the builder remain for comparison with those
        // derived from the triangles.
        Mesh recalculated = m;
        recalculated.RecalculateNormals();
        int used = 0, agree = 0;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            if (glm::length(recalculated.normals[i]) < 0.5f) continue; // seam or pole vertex no triangle uses
            ++used;
            if (glm::dot(recalculated.normals[i], m.normals[i]) > 0) ++agree;
        }
        // The engine's own normal rule (clockwise = front) agrees with the built normals.
        EXPECT_EQ(agree, used) << n.what;
        // Guards against an empty pass: if most vertices were skipped above, agree == used would
        // prove little. For 4 vertices the integer limit is 3, so all four must be used.
        EXPECT_GT(used, static_cast<int>(m.vertices.size()) * 9 / 10) << n.what;
    }
    // The tube faces its axis and runs along +z.
    auto tube = MeshBuilder::Tube(2, 5, 16, 3);
    for (size_t i = 0; i < tube->vertices.size(); ++i) {
        Vector3 radial = Normalized(Vector3(tube->vertices[i].x, tube->vertices[i].y, 0));
        // radial points away from the axis, with z left out because the tube runs along it. A dot
        // product of -1 means that the normal points straight inward.
        EXPECT_NEAR(glm::dot(tube->normals[i], radial), -1, 1e-4f);
    }
    EXPECT_NEAR(tube->bounds().min().z, 0, 1e-5f);
    EXPECT_NEAR(tube->bounds().max().z, 5, 1e-5f);
    // Extents are half sizes, so a height of 2 gives 1.
    EXPECT_NEAR(MeshBuilder::Box({1, 2, 3})->bounds().extents.y, 1, 1e-6f);
}

// Adds one triangle per call and records the size it was asked for. Its indices and its command
// start at 0, so it counts on being handed an empty list.
struct CountingUI : UIDrawSource {
    int calls = 0, lastW = 0, lastH = 0;
    void BuildUIDrawList(UIDrawList& out, int w, int h) override {
        ++calls;
        lastW = w;
        lastH = h;
        out.vertices.push_back({{0, 0}, {0, 0}, Color::White()});
        out.vertices.push_back({{10, 0}, {1, 0}, Color::White()});
        out.vertices.push_back({{0, 10}, {0, 1}, Color::White()});
        out.indices.insert(out.indices.end(), {0, 1, 2});
        out.commands.push_back({nullptr, 0, 3, {0, 0, 0, 0}});
    }
};

TEST_F(RenderScene, UISourcesAndOverlaysDrawOncePerFrame) {
    CountingUI ui;
    // Registers the address of a local variable, so it must be unregistered before the test
    // returns.
    RegisterUIDrawSource(&ui);
    renderer->DrawOverlay(Color(0, 0, 0, 0.5f));
    renderer->DrawOverlay(Color(0, 0, 0, 0)); // invisible: skipped
    Step();
    EXPECT_EQ(ui.calls, 1);
    EXPECT_EQ(ui.lastW, 540);
    EXPECT_EQ(ui.lastH, 960);
    EXPECT_EQ(null->uiListsDrawn(), 1);
    EXPECT_EQ(null->overlaysDrawn(), 1);
    EXPECT_FLOAT_EQ(null->lastOverlayColor().a, 0.5f);
    Step(); // overlays last one frame
    // The backend's count is a running total: still 1 after a second frame means that the overlay
    // was not drawn again.
    EXPECT_EQ(null->overlaysDrawn(), 1);
    EXPECT_EQ(ui.calls, 2);
    UnregisterUIDrawSource(&ui);
    Step();
    EXPECT_EQ(ui.calls, 2);
    Texture shot(1, 1);
    EXPECT_FALSE(renderer->CaptureScreen(shot)); // nothing to read back without a GPU
}

TEST_F(RenderScene, ResizeReachesScreenAndListenersOnlyOnChange) {
    int calls = 0, w = 0, h = 0;
    // The listener writes to locals by reference, so it must be unsubscribed before they go out of
    // scope.
    int token = ScreenEvents::Subscribe([&](int nw, int nh) {
        ++calls;
        w = nw;
        h = nh;
    });
    ScreenEvents::NotifyResize(720, 1280);
    ScreenEvents::NotifyResize(720, 1280); // same size: no event
    ScreenEvents::NotifyResize(0, 0);      // minimised: ignored
    // Of the three notifications only the first one counts as a change.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    EXPECT_EQ(Screen::width(), 720);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    // The camera was made after the resize and takes its aspect from the new size, not from 540 by
    // 960.
    EXPECT_NEAR(cam->aspect(), 720.f / 1280.f, 1e-6f);
    ScreenEvents::Unsubscribe(token);
    ScreenEvents::NotifyResize(1080, 1920);
    EXPECT_EQ(calls, 1);
    // Screen follows the new size even with no listener left from this test.
    EXPECT_EQ(Screen::height(), 1920);
}

} // namespace
