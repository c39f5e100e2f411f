/*
 * Render opens a backend frame, runs DrawCamera for each enabled camera, then lays UI lists and
 * queued overlays on top and closes the frame. DrawCamera gathers lights, meshes and particles
 * from RenderRegistry into member lists that keep their memory from frame to frame, and passes
 * them to the backend as plain pointers in a RenderView. Overlays may be queued at any point
 * before Render, which empties the queue once they are drawn. The capture methods read pixels back
 * through the same backend.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {

// sqrt(-ln(1 - 0.998)): the fog's density times distance at which it covers 99.8 %.
constexpr float FOG_OUT = 2.493f;

// Alpha is ignored. The tolerance is below one 8-bit step (1/255, about 0.004), so colours a full
// step apart do not count as the same.
bool SameRgb(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

// Opaque lit surfaces take the view's fog; unlit ones, see-through ones and those with their own fog
// do not.
bool FoggedByView(const Material& m) {
    return !m.transparent && (m.shader == Shaders::Lit || m.shader == Shaders::Tube) &&
           !m.HasProperty("_FogDensity");
}

// Six inward-facing planes taken from a view-projection matrix. A point is inside when -w <= x, y,
// z <= w in clip space, so each plane is the last row plus or minus another row. glm stores
// columns, hence m[column][row] in the helper.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        // This pair expects clip depth from -w to w; a projection with depth from 0 to w would
        // need r2 alone as its near plane.
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // Tests a box with centre c and half-size e. For each plane, r is the box's furthest reach
    // along the normal, so d + r < 0 means that even its innermost corner is outside: with n = (1,
    // 0, 0), w = 5 and c.x = -7, a half-size of 1 gives -1 (rejected) and 3 gives 1 (kept). The
    // planes need no normalising because d and r scale alike. A box outside near a frustum corner
    // may still pass, which costs a draw but loses nothing visible.
    bool Intersects(Vector3 c, Vector3 e) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            float d = glm::dot(n, c) + p.w;
            float r = glm::dot(glm::abs(n), e);
            if (d + r < 0) return false;
        }
        return true;
    }
};

} // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : m_backend(std::move(backend)) {
    m_cameras.reserve(8);
    m_opaque.reserve(1024);
    m_transparent.reserve(256);
    m_particles.reserve(64);
    m_overlays.reserve(8);
    m_ui.vertices.reserve(4096);
    m_ui.indices.reserve(8192);
    m_ui.commands.reserve(256);
    // Stands in for particle systems without a material. Batches hold it as a bare pointer, so it
    // must live as long as the renderer.
    m_defaultParticleMaterial = std::make_shared<Material>(Shaders::Particle);
    m_defaultParticleMaterial->transparent = true;
    m_defaultParticleMaterial->renderQueue = 3000;
}

Renderer::~Renderer() = default;

void Renderer::ShutdownBackend() {
    // The null backend is built before the old one is destroyed, so m_backend stays non-null and
    // the forwarding methods need no check.
    m_backend = std::make_unique<NullRenderBackend>();
}

Renderer* Renderer::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<Renderer>() : nullptr;
}

// The texture is held as a bare pointer until the next Render has drawn it, so the caller must
// keep it alive that long.
void Renderer::DrawOverlay(Color color, const Texture* texture) {
    if (color.a <= 0) return;
    m_overlays.push_back({color, texture});
}

void Renderer::Render() {
    const int width = std::max(Screen::width(), 1), height = std::max(Screen::height(), 1);
    // Reset once a frame and not per camera: a mesh seen by two cameras counts twice.
    m_visible = m_culled = 0;
    m_backend->BeginFrame(width, height);

    m_cameras.clear();
    for (Camera* c : RenderRegistry::cameras())
        if (c->isActiveAndEnabled()) m_cameras.push_back(c);
    // Lower depth draws first, so higher cameras land on top. The stable sort keeps registration
    // order between equal depths.
    std::stable_sort(m_cameras.begin(), m_cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : m_cameras)
        DrawCamera(*c, width, height);

    // Canvases, in the order their sources registered (each source sorts its own canvases).
    for (UIDrawSource* src : UIDrawSources()) {
        // One list serves every source in turn, so the backend must be done with it when DrawUI
        // returns.
        m_ui.Clear();
        src->BuildUIDrawList(m_ui, width, height);
        if (!m_ui.commands.empty()) m_backend->DrawUI(m_ui, width, height);
    }
    for (const Overlay& o : m_overlays)
        m_backend->DrawOverlay(o.color, o.texture, width, height);
    m_overlays.clear();
    m_backend->EndFrame();
    ++m_frames;
}

// The RenderView's pointers lead into member lists that the next camera refills, so they are good
// only until DrawView returns.
void Renderer::DrawCamera(Camera& cam, int, int) {
    RenderView v;
    const Transform& ct = cam.transform();
    v.view = cam.worldToCameraMatrix();
    v.projection = cam.projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = ct.position();
    v.right = ct.right();
    v.up = ct.up();
    v.forward = ct.forward();
    v.clearFlags = cam.clearFlags;
    v.clearColor = cam.backgroundColor();

    Color ambient(0, 0, 0, 1);
    bool anyLight = false;
    for (Light* l : RenderRegistry::lights()) {
        if (!l->isActiveAndEnabled()) continue;
        // An ambient light counts too: a scene with nothing else gets no fallback light below.
        anyLight = true;
        Color c = l->color * l->intensity;
        if (l->type == LightType::Ambient) {
            // Adding alpha 0 keeps the sum's alpha at the 1 it started with.
            ambient = ambient + Color(c.r, c.g, c.b, 0);
        } else if (v.lightCount < MAX_DIRECTIONAL_LIGHTS) {
            // Only the first MAX_DIRECTIONAL_LIGHTS in registry order fit; later ones are left
            // out.
            v.lightDirections[v.lightCount] = l->direction();
            v.lightColors[v.lightCount] = c;
            ++v.lightCount;
        }
    }
    if (!anyLight) {
        // A soft light from above and behind the camera, so lit scenes never come out black.
        ambient = {0.35f, 0.35f, 0.38f, 1};
        v.lightDirections[0] = Normalized(Vector3(0.3f, -1.f, 0.5f));
        v.lightColors[0] = {0.8f, 0.8f, 0.78f, 1};
        v.lightCount = 1;
    }
    v.ambient = ambient;
    const RenderSettings& look = RenderSettings::Current();
    v.fogColor = look.fogColor;
    // Density 0 stands for no fog, which also keeps the division for fogOut below from running.
    v.fogDensity = look.fog ? look.fogDensity : 0.f;

    const Frustum frustum(v.viewProjection);
    // The vertex fog is 1 - exp(-(density * distance)^2); from here on it is above 0.998, so a lit
    // surface differs from the fog colour by less than half a step of 8-bit colour.
    const bool fogHides = v.fogDensity > 0 && cam.clearFlags == CameraClearFlags::SolidColor &&
                          SameRgb(v.clearColor, v.fogColor);
    // With density 0.02 this is about 125 units. Infinity switches the distance test off, since no
    // distance exceeds it.
    const float fogOut = fogHides ? FOG_OUT / v.fogDensity : std::numeric_limits<float>::infinity();
    m_opaque.clear();
    m_transparent.clear();
    for (MeshRenderer* r : RenderRegistry::renderers()) {
        const Material* mat = r->sharedMaterial().get();
        const Mesh* mesh = r->mesh.get();
        // Renderers skipped by this check or the next one count neither as visible nor as culled.
        if (!mat || !mesh || mesh->triangles.empty() || !(r->layerMask & cam.cullingMask)) continue;
        if (!r->isActiveAndEnabled()) continue;
        const Matrix4& model = r->transform().localToWorldMatrix();
        const Bounds& b = mesh->bounds();
        Vector3 c = Vector3(model * Vector4(b.center, 1));
        // Absolute matrix entries turn the local half-size into that of a world-aligned box
        // enclosing the rotated one: a unit half-size turned 45 degrees about y becomes 1.414 in x
        // and z. The w of 0 below leaves translation out.
        Matrix4 absM(glm::abs(model[0]), glm::abs(model[1]), glm::abs(model[2]), Vector4(0, 0, 0, 1));
        Vector3 e = Vector3(absM * Vector4(b.extents, 0));
        if (!frustum.Intersects(c, e)) {
            ++m_culled;
            continue;
        }
        // Distance from the camera to the nearest point of the box: every vertex is at least this far.
        const float nearest = glm::length(glm::max(glm::abs(v.position - c) - e, Vector3(0)));
        // With the camera inside the box, nearest is 0, so such a mesh is never dropped for fog.
        if (nearest > fogOut && FoggedByView(*mat)) {
            // Lost in the fog: drawn, it would come out as the background colour within rounding.
            ++m_culled;
            continue;
        }
        // Culling has already used the near mesh's bounds, so the far mesh must stay within them
        // or it can vanish while still in view.
        if (r->farMesh && nearest > r->farDistance) mesh = r->farMesh.get();
        ++m_visible;
        // Depth along the view direction to the box centre, not straight-line distance: 10 ahead
        // and 10 to the side gives 10.
        DrawItem item{mesh, mat, model, glm::dot(c - v.position, v.forward)};
        (mat->transparent ? m_transparent : m_opaque).push_back(item);
    }
    // Opaque draws front to back within their queue, so a software rasteriser rejects hidden fragments
    // before shading them (the tube's queue comes after the rest, so rings and snake cover it first).
    std::sort(m_opaque.begin(), m_opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.distance != b.distance) return a.distance < b.distance;
        // Comparing addresses only groups equal draws by material; which material comes first
        // means nothing.
        return a.material < b.material;
    });
    // Back to front within a queue, so nearer surfaces blend over farther ones.
    std::sort(m_transparent.begin(), m_transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.distance > b.distance;
    });

    m_particles.clear();
    size_t quads = 0;
    for (ParticleSystem* ps : RenderRegistry::particleSystems()) {
        if (ps->particleCount() == 0 || !ps->isActiveAndEnabled()) continue;
        // The mask has 32 bits, so the layer is checked before the shift; higher layers are not
        // drawn.
        if (!(ps->gameObject().layer() < 32 && (cam.cullingMask & (1 << ps->gameObject().layer())))) continue;
        ParticleBatch batch;
        batch.system = ps;
        batch.material = ps->material ? ps->material.get() : m_defaultParticleMaterial.get();
        batch.quadCount = static_cast<size_t>(ps->particleCount());
        quads += batch.quadCount;
        m_particles.push_back(batch);
    }
    // Quads facing the camera, for any backend; the batches point into one array built after it is sized.
    if (m_particleVertices.size() < quads * 4) m_particleVertices.resize(quads * 4);
    ParticleVertex* out = m_particleVertices.data();
    for (ParticleBatch& batch : m_particles) {
        // Batches lie end to end with four vertices per quad: after a batch of 10 quads the next
        // starts 40 vertices on. Resizing the array inside this loop would leave earlier batches
        // pointing at freed memory.
        batch.vertices = out;
        const ParticleSystem& ps = *batch.system;
        const bool local = ps.simulationSpace != ParticleSystemSimulationSpace::World;
        const Matrix4 toWorld = local ? ps.transform().localToWorldMatrix() : Matrix4(1);
        // Size follows the length of the x axis only, so a non-uniform scale grows particles by
        // its x factor.
        const float scale = local ? glm::length(Vector3(toWorld[0])) : 1.f;
        const Particle* parts = ps.particles();
        for (size_t i = 0; i < batch.quadCount; ++i) {
            const Particle& p = parts[i];
            Vector3 c = local ? Vector3(toWorld * Vector4(p.position, 1)) : p.position;
            float half = p.size * 0.5f * scale;
            float rad = p.rotation * Mathf::Deg2Rad;
            // Half the size is folded into the sine and cosine, making r and u the quad's rotated
            // half-edges. At 90 degrees r becomes up * half and u becomes -right * half.
            float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
            Vector3 r = v.right * cs + v.up * sn;
            Vector3 u = v.up * cs - v.right * sn;
            *out++ = {c - r - u, {0, 0}, p.color};
            *out++ = {c - r + u, {0, 1}, p.color};
            *out++ = {c + r + u, {1, 1}, p.color};
            *out++ = {c + r - u, {1, 0}, p.color};
        }
    }

    v.opaque = m_opaque.data();
    v.opaqueCount = m_opaque.size();
    v.transparent = m_transparent.data();
    v.transparentCount = m_transparent.size();
    v.particles = m_particles.data();
    v.particleCount = m_particles.size();
    m_backend->DrawView(v);
}

bool Renderer::CaptureScreen(Texture& out) {
    return m_backend->ReadPixels(out);
}

std::shared_ptr<Texture> Renderer::CaptureScreenshotAsTexture() {
    auto tex = std::make_shared<Texture>(std::max(Screen::width(), 1), std::max(Screen::height(), 1));
    if (!CaptureScreen(*tex)) return nullptr;
    return tex;
}

// Encodes and writes on the calling thread, unlike ScreenCapture::WritePNGAsync.
bool Renderer::CaptureScreenshot(const std::string& path) {
    auto tex = CaptureScreenshotAsTexture();
    if (!tex) return false;
    return Files::WriteAllBytes(path, tex->EncodeToPNG());
}

} // namespace platform
