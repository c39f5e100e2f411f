/*
 * Keeps the pixels together with the record of what has changed in them. Writers alter the bytes
 * and MarkDirty then widens one pending rectangle and raises the version, which tells the renderer
 * to upload. Images are decoded and encoded through stb, with row 0 at the bottom in memory.
 */
#include "platform/render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/render/ScreenCapture.h"

namespace platform {

namespace {
// Atomic, so textures may be created on several threads without sharing an id. Counting starts at
// 1, so 0 is not handed out.
std::atomic<uint64_t> g_nextTextureId{1};
// Clamping first keeps values above 1 from wrapping round; 0.5 becomes 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f)); }
} // namespace

Texture::Texture(int width, int height, Color fill)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4), m_id(g_nextTextureId++) {
    Fill(fill);
}

// A copy is a texture of its own, with a new id and all of its pixels marked for upload.
Texture::Texture(const Texture& o)
    : filterMode(o.filterMode), wrapMode(o.wrapMode), isRenderTexture(o.isRenderTexture), name(o.name),
      m_width(o.m_width), m_height(o.m_height), m_pixels(o.m_pixels), m_id(g_nextTextureId++) {
    MarkDirty();
}

// Unlike a copy, the target keeps its id and its version goes on counting, so a cache keyed by id
// sees a change and not a new texture.
Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    filterMode = o.filterMode;
    wrapMode = o.wrapMode;
    isRenderTexture = o.isRenderTexture;
    name = o.name;
    m_width = o.m_width;
    m_height = o.m_height;
    m_pixels = o.m_pixels;
    // The old rectangle belongs to the old size. MarkDirty would merge it in, and after going from
    // 256 to 64 wide it could reach past the edge.
    ClearDirty();
    MarkDirty();
    return *this;
}

// Coordinates outside are clamped to the edge whatever wrapMode says, while SetPixel ignores them.
Color Texture::GetPixel(int x, int y) const {
    x = Mathf::Clamp(x, 0, m_width - 1);
    y = Mathf::Clamp(y, 0, m_height - 1);
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Does not mark anything dirty: call MarkDirty after a batch of writes, or the version stays the
// same and the change is not uploaded.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture::Fill(Color c) {
    uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], px, 4);
    MarkDirty();
}

void Texture::Resize(int width, int height, Color fill) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_pixels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    ClearDirty();
    Fill(fill);
}

void Texture::MarkDirty() { MarkDirty(0, 0, m_width, m_height); }

void Texture::MarkDirty(int x, int y, int w, int h) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
    if (x1 <= x0 || y1 <= y0) return;
    // The pending area is one bounding box: 2x2 blocks at (0, 0) and (8, 8) merge into 10x10. A
    // rectangle wholly outside returned earlier without raising the version.
    if (m_dirty[2] > 0) {
        x0 = std::min(x0, m_dirty[0]);
        y0 = std::min(y0, m_dirty[1]);
        x1 = std::max(x1, m_dirty[0] + m_dirty[2]);
        y1 = std::max(y1, m_dirty[1] + m_dirty[3]);
    }
    m_dirty[0] = x0;
    m_dirty[1] = y0;
    m_dirty[2] = x1 - x0;
    m_dirty[3] = y1 - y0;
    ++m_version;
}

std::shared_ptr<Texture> Texture::FromImage(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    // The final 4 asks for RGBA whatever the file holds, so the copy below can rely on four bytes
    // per pixel.
    uint8_t* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return nullptr;
    auto tex = std::make_shared<Texture>(w, h);
    std::memcpy(tex->data(), px, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    tex->MarkDirty();
    return tex;
}

std::vector<uint8_t> Texture::EncodeToPNG() const {
    std::vector<uint8_t> out;
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    std::lock_guard<std::mutex> hold(ScreenCapture::EncoderLock());
    // Rows are stored bottom-up and PNG wants them top-down. The flag is set under the lock
    // because ScreenCapture::EncodePNG sets it to 0.
    stbi_flip_vertically_on_write(1);
    stbi_write_png_to_func(write, &out, m_width, m_height, 4, m_pixels.data(), m_width * 4);
    return out;
}

} // namespace platform
