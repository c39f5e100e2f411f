// A TrueType font rasterised by FreeType into glyph atlases on demand, one glyph per pixel size, so text
// is drawn 1:1 in window pixels and stays sharp at any window size. The atlas is bounded: when its pages
// are full it starts over and its generation changes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

struct Glyph {
    int page = -1; // atlas page; -1 for empty glyphs (spaces)
    Vector2 uv0{0}, uv1{0};
    Vector2 size{0};    // bitmap size in pixels
    Vector2 bearing{0}; // left edge and top edge relative to the pen on the baseline
    float advance = 0;  // pixels
};

class Font {
public:
    ~Font();
    // Cached per path and face; null (logged once) when the file cannot be read. `face` picks one font
    // of a collection (.ttc).
    static std::shared_ptr<Font> Load(const std::string& path, int face = 0);
    static std::shared_ptr<Font> Default();     // DejaVu Sans
    static std::shared_ptr<Font> DefaultBold(); // DejaVu Sans Bold

    // The glyph of `codepoint` at `pixelSize`; rasterised and packed on first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    // Whether this font or one of its fallbacks draws `codepoint` (otherwise "?" stands in).
    bool HasGlyph(uint32_t codepoint) const;
    bool HasOwnGlyph(uint32_t codepoint) const; // this font alone
    // Fonts asked, in order, for the characters this one lacks (other scripts); their glyphs go into this
    // font's atlas, drawn on this font's baseline. A changed chain starts the atlas over.
    void SetFallbacks(std::vector<std::shared_ptr<Font>> chain);
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return m_fallbacks; }
    float Ascender(int pixelSize);  // pixels above the baseline
    float Descender(int pixelSize); // pixels below the baseline (positive)
    float LineHeight(int pixelSize);
    const std::vector<TexturePtr>& pages() const { return m_pages; }
    const std::string& path() const { return m_path; }

    // Changes whenever the atlas starts over: every glyph looked up before must be looked up again.
    uint32_t generation() const { return m_generation; }

    static constexpr int ATLAS_SIZE = 1024;
    // Pages of 4 MB each; past this many the atlas starts over (long sessions stay bounded).
    static constexpr int MAX_PAGES = 4;

private:
    Font() = default;
    void SetSize(int pixelSize);
    bool Pack(int w, int h, int& x, int& y);
    void StartOver();

    std::string m_path;
    void* m_face = nullptr; // FT_Face; FreeType stays out of this header
    int m_currentSize = 0;
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::vector<TexturePtr> m_pages;
    std::vector<TexturePtr> m_retired; // the pages before the last start-over
    std::vector<std::shared_ptr<Font>> m_fallbacks;
    uint32_t m_generation = 0;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
};

using FontPtr = std::shared_ptr<Font>;

} // namespace platform
