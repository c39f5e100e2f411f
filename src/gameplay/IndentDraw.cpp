#include "gameplay/IndentDraw.h"

#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace Snake {

namespace {
// Property names built once: the stamp runs several times a frame and must not allocate.
const std::string& IndentmapName() { static const std::string s = "_Indentmap"; return s; }
const std::string& MainTexName() { static const std::string s = "_MainTex"; return s; }
const std::string& SourceTexCoordsName() { static const std::string s = "_SourceTexCoords"; return s; }
const std::string& SurfaceTexName() { static const std::string s = "_SurfaceTex"; return s; }
} // namespace

void IndentDraw::Awake() {
    targetTexture = tempTestRenderTexture;
    if (!targetTexture) {
        targetTexture = std::make_shared<platform::Texture>(rtWidth, rtHeight);
        targetTexture->name = "Indentmap";
    }
    targetTexture->isRenderTexture = true;
    // Only the rectangle under a stamp is ever read back, so the copy is stamp-sized.
    int aw = stampTexture ? stampTexture->width() : 1, ah = stampTexture ? stampTexture->height() : 1;
    auxTexture = std::make_shared<platform::Texture>(aw, ah);
    auxTexture->isRenderTexture = true;
    if (!m_renderer) m_renderer = GetComponent<platform::MeshRenderer>();
    if (m_renderer && m_renderer->sharedMaterial())
        m_renderer->sharedMaterial()->SetTexture(IndentmapName(), targetTexture);
    ResetMe();
}

void IndentDraw::OnDestroy() { ResetMe(); }

void IndentDraw::ResetMe() {
    if (!targetTexture) return;
    platform::Texture& dst = *targetTexture;
    if (!texture) {
        dst.Fill(platform::Color::White());
        return;
    }
    if (texture->width() == dst.width() && texture->height() == dst.height()) {
        std::memcpy(dst.data(), texture->data(), dst.pixels().size());
    } else {
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x)
                dst.SetPixel(x, y, texture->GetPixel(x * texture->width() / dst.width(),
                                                     y * texture->height() / dst.height()));
    }
    dst.MarkDirty();
}

void IndentDraw::IndentAt(const platform::RaycastHit& hit) {
    if (!hit.collider || &hit.collider->gameObject() != &gameObject() || !targetTexture) return;
    m_justDraw = true;
    DrawAt(hit.textureCoord.x * static_cast<float>(targetTexture->width()),
           hit.textureCoord.y * static_cast<float>(targetTexture->height()));
}

void IndentDraw::DrawAt(float x, float y, float alpha) {
    if (!targetTexture || !stampTexture) return;
    platform::Texture& dst = *targetTexture;
    const platform::Texture& stamp = *stampTexture;
    const int W = dst.width(), H = dst.height(), sw = stamp.width(), sh = stamp.height();

    // The stamp rectangle, rows counted from the bottom as the texture stores them (a top-left projection
    // at y' = H - y - sh/2 is the same rectangle).
    const int px = static_cast<int>(std::rint(x)), py = static_cast<int>(std::rint(y));
    const int x0 = px - sw / 2, y0 = py - sh / 2;
    ++m_stampCount;

    // Copy the surface under the stamp, then blend the stamp over that copy. Across the u seam the stamp
    // wraps around the tube; past the ends of the segment it is clipped.
    uint8_t* aux = auxTexture ? auxTexture->data() : nullptr;
    const bool auxFits = auxTexture && auxTexture->width() == sw && auxTexture->height() == sh;
    for (int j = 0; j < sh; ++j) {
        const int ty = y0 + j;
        if (ty < 0 || ty >= H) continue;
        for (int i = 0; i < sw; ++i) {
            const int tx = ((x0 + i) % W + W) % W;
            uint8_t* d = dst.data() + (static_cast<size_t>(ty) * W + tx) * 4;
            const uint8_t* s = stamp.data() + (static_cast<size_t>(j) * sw + i) * 4;
            if (auxFits) std::memcpy(aux + (static_cast<size_t>(j) * sw + i) * 4, d, 4);
            const float a = alpha * s[3] / 255.f;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(std::lround(d[c] + (s[c] - d[c]) * a));
        }
    }
    if (x0 < 0 || x0 + sw > W) {
        dst.MarkDirty(0, y0, W, sh);
    } else {
        dst.MarkDirty(x0, y0, sw, sh);
    }

    if (mat) {
        mat->SetTexture(MainTexName(), stampTexture);
        mat->SetVector(SourceTexCoordsName(),
                       platform::Vector4(static_cast<float>(x0) / W, static_cast<float>(y0) / H,
                                         static_cast<float>(sw) / W, static_cast<float>(sh) / H));
        mat->SetTexture(SurfaceTexName(), auxTexture);
    }
}

} // namespace Snake
