// RGBA8 pixels kept on the CPU; the renderer uploads a texture when its version changes. Render textures
// are the same with a flag, so the game can draw into them (the tube's indent map).
// Texture uploads take only the dirty rectangle; the renderer clears it once uploaded.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

// Trilinear builds mipmaps at every upload: for textures seen far away that rarely change (the tube skin).
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
public:
    Texture(int width, int height, Color fill = Color::White());
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    virtual ~Texture() = default;
    // Unique per texture for the process, so GPU caches never mistake a new texture for a freed one.
    uint64_t id() const { return m_id; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // New size; pixels become `fill`. Used for screen captures whose size follows the window.
    void Resize(int width, int height, Color fill = Color::Clear());
    uint8_t* data() { return m_pixels.data(); }
    const uint8_t* data() const { return m_pixels.data(); }
    std::vector<uint8_t>& pixels() { return m_pixels; }

    // Marks pixels changed; pass a rectangle to limit the upload.
    void MarkDirty();
    void MarkDirty(int x, int y, int w, int h);
    uint32_t version() const { return m_version; }
    // The rectangle changed since the last ClearDirty (x, y, w, h); w == 0 when clean.
    const int* dirtyRect() const { return m_dirty; }
    void ClearDirty() { m_dirty[2] = m_dirty[3] = 0; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool isRenderTexture = false;
    std::string name;

    // PNG, JPEG, ... through stb_image. Empty on undecodable bytes.
    static std::shared_ptr<Texture> FromImage(const std::vector<uint8_t>& bytes);
    // PNG bytes of the pixels (row 0 at the bottom, as the texture stores them).
    std::vector<uint8_t> EncodeToPNG() const;

private:
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
    uint32_t m_version = 1;
    int m_dirty[4] = {0, 0, 0, 0};
    uint64_t m_id;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace platform
