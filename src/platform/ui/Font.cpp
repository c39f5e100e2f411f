/*
 * Renders glyphs on demand with FreeType and packs them into atlas textures. GetGlyph checks its
 * cache, picks a face that has the character, renders it, asks Pack for room and writes the
 * pixels. When the atlas is full or the fallback chain changes, StartOver forgets all glyphs and
 * raises the generation, so whoever holds page numbers or texture coordinates has to fetch them
 * again. Loaded fonts are shared by path and face index.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>

#include "platform/core/Log.h"

namespace platform {

namespace {
FT_Library Library() {
    // Started once; after a failure it stays null, and Load then fails for each new font.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) Log::Error("[Font] FreeType did not start");
        return l;
    }();
    return lib;
}
FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}
} // namespace

Font::~Font() {
    if (m_face) FT_Done_Face(Face(m_face));
}

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    auto it = cache.find({path, faceIndex});
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    FT_Face face = nullptr;
    if (Library() && FT_New_Face(Library(), path.c_str(), FT_Long(faceIndex), &face) == 0) {
        font.reset(new Font());
        font->m_path = path;
        font->m_face = face;
    } else {
        Log::Error(Str("[Font] cannot read ", path));
    }
    // Failures are remembered as null too, so a missing file is tried and logged once, and callers
    // must expect null.
    cache[{path, faceIndex}] = font;
    return font;
}

// Looked up once: every label asks for them every frame, and the path alone would take a heap string.
std::shared_ptr<Font> Font::Default() {
    static const std::shared_ptr<Font> font = Load(VORLIX_SYSTEM_FONT_DIR "/DejaVuSans.ttf");
    return font;
}
std::shared_ptr<Font> Font::DefaultBold() {
    static const std::shared_ptr<Font> font = Load(VORLIX_SYSTEM_FONT_DIR "/DejaVuSans-Bold.ttf");
    return font;
}

void Font::SetSize(int px) {
    // m_currentSize mirrors the size set on the face, so any size change has to go through here.
    if (px == m_currentSize) return;
    FT_Set_Pixel_Sizes(Face(m_face), 0, FT_UInt(px));
    m_currentSize = px;
}

float Font::Ascender(int px) {
    SetSize(px);
    // FreeType gives scaled metrics in 1/64 pixel: 1216 means 19 pixels.
    return float(Face(m_face)->size->metrics.ascender) / 64.f;
}

float Font::Descender(int px) {
    SetSize(px);
    // FreeType's descender is negative below the baseline; the sign is turned, so -320 gives 5
    // pixels.
    return -float(Face(m_face)->size->metrics.descender) / 64.f;
}

float Font::LineHeight(int px) {
    SetSize(px);
    return float(Face(m_face)->size->metrics.height) / 64.f;
}

bool Font::HasOwnGlyph(uint32_t cp) const {
    return m_face && FT_Get_Char_Index(Face(m_face), cp) != 0;
}

bool Font::HasGlyph(uint32_t cp) const {
    if (HasOwnGlyph(cp)) return true;
    // Fallbacks are asked for their own glyphs only, as in GetGlyph, so two fonts naming each
    // other cannot loop.
    for (const auto& f : m_fallbacks)
        if (f && f->HasOwnGlyph(cp)) return true;
    return false;
}

void Font::SetFallbacks(std::vector<std::shared_ptr<Font>> chain) {
    // Compares the font pointers, so passing the same chain again keeps the atlas.
    if (chain == m_fallbacks) return;
    m_fallbacks = std::move(chain);
    // Glyphs already packed may have come from the old chain.
    if (!m_glyphs.empty()) StartOver();
}

void Font::StartOver() {
    // Takes the place of the pages retired before, so only one earlier set is held.
    m_retired = std::move(m_pages);
    m_pages.clear();
    m_glyphs.clear();
    ++m_generation;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > ATLAS_SIZE || h + 2 > ATLAS_SIZE) return false;
    if (m_pages.empty()) m_penX = m_penY = 1, m_rowHeight = 0;
    // Rows fill left to right with a one-pixel gap: a 10x12 glyph at (1, 1) moves the pen to x =
    // 12, and a wrap after it starts the next row at y = 14.
    if (m_penX + w + 1 > ATLAS_SIZE) m_penX = 1, m_penY += m_rowHeight + 1, m_rowHeight = 0;
    if (m_pages.empty() || m_penY + h + 1 > ATLAS_SIZE) {
        // Full: start the atlas over rather than grow without end (every pixel size of every animated
        // label adds glyphs). Labels see the new generation and lay their text out again; the old pages
        // stay alive one more round, since quads made moments ago still point at them.
        if (static_cast<int>(m_pages.size()) >= MAX_PAGES) StartOver();
        auto page = std::make_shared<Texture>(ATLAS_SIZE, ATLAS_SIZE, Color(1, 1, 1, 0));
        page->wrapMode = WrapMode::Clamp;
        page->name = m_path + "#" + std::to_string(m_pages.size());
        m_pages.push_back(page);
        m_penX = m_penY = 1;
        m_rowHeight = 0;
    }
    x = m_penX;
    y = m_penY;
    m_penX += w + 1;
    m_rowHeight = std::max(m_rowHeight, h);
    return true;
}

const Glyph& Font::GetGlyph(uint32_t cp, int px) {
    px = std::clamp(px, 1, 512);
    // Size in the upper 32 bits, code point in the lower, so each pixel size has its own entry.
    // After the clamp, 600 and 512 share one.
    uint64_t key = (uint64_t(px) << 32) | cp;
    auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) return it->second;
    Glyph g;
    SetSize(px);
    FT_Face face = Face(m_face);
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Index 0 means the face lacks the character. The first fallback that has it supplies the
    // bitmap, set to the same pixel size, but the result is packed into this font's atlas.
    for (size_t i = 0; index == 0 && i < m_fallbacks.size(); ++i) {
        Font* other = m_fallbacks[i].get();
        if (!other || !other->m_face) continue;
        if (FT_UInt found = FT_Get_Char_Index(Face(other->m_face), cp)) {
            other->SetSize(px);
            face = Face(other->m_face);
            index = found;
        }
    }
    // No fallback matched, so `face` is still this font's own.
    if (index == 0) index = FT_Get_Char_Index(face, '?');
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = float(slot->advance.x) / 64.f;
        g.bearing = {float(slot->bitmap_left), float(slot->bitmap_top)};
        g.size = {float(bm.width), float(bm.rows)};
        int x, y;
        // A space has no bitmap, and an oversized glyph gets no room; both keep their advance and
        // are cached without an atlas area.
        if (bm.width > 0 && bm.rows > 0 && Pack(int(bm.width), int(bm.rows), x, y)) {
            Texture& page = *m_pages.back();
            uint8_t* dst = page.data();
            // Texture rows run bottom-up: bitmap row 0 (the glyph's top) goes to the highest row.
            for (unsigned row = 0; row < bm.rows; ++row) {
                // With y = 1 and 12 rows, bitmap row 0 lands on texture row 12 and row 11 on row
                // 1.
                int ty = y + int(bm.rows - 1 - row);
                const uint8_t* src = bm.buffer + long(row) * bm.pitch;
                // Only alpha is written; the page was created white, so colour stays uniform up to
                // the glyph's edges.
                for (unsigned col = 0; col < bm.width; ++col)
                    dst[(size_t(ty) * ATLAS_SIZE + x + col) * 4 + 3] = src[col];
            }
            page.MarkDirty(x, y, int(bm.width), int(bm.rows));
            g.page = int(m_pages.size()) - 1;
            g.uv0 = Vector2(x, y) / float(ATLAS_SIZE);
            g.uv1 = Vector2(x + int(bm.width), y + int(bm.rows)) / float(ATLAS_SIZE);
        }
    }
    // Inserted after Pack, which may have cleared the map. The reference points into that map, so
    // it must not be kept across a call that can start the atlas over.
    return m_glyphs.emplace(key, g).first->second;
}

} // namespace platform
