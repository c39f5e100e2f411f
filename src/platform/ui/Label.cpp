/*
 * Lays text out into cached quads and replays them when drawn. Populate calls Rebuild, which
 * compares the present inputs with those of the cached layout and runs LayoutText only when they
 * differ. LayoutText parses the text, measures each character, breaks lines and then places glyphs
 * and icons in window pixels relative to the label's corner. Position, tint and inherited alpha
 * are applied afterwards in Populate, so moving or fading a label costs no new layout.
 */
#include "platform/ui/Label.h"

#include <cmath>

namespace platform {

namespace {
// One sheet shared by the labels that have none of their own; as a function-local static it is
// created at first use, whichever caller comes first.
std::shared_ptr<IconSheet>& DefaultSheet() {
    static std::shared_ptr<IconSheet> sheet;
    return sheet;
}
bool Breakable(uint32_t cp) { return cp == ' ' || cp == '\t'; }
// Scripts written without spaces (Chinese, Japanese): a line may end after any of their characters.
bool BreaksAnywhere(uint32_t cp) {
    return (cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF);
}
} // namespace

void Label::SetDefaultIconSheet(std::shared_ptr<IconSheet> sheet) { DefaultSheet() = std::move(sheet); }
const std::shared_ptr<IconSheet>& Label::DefaultIconSheet() { return DefaultSheet(); }

FontPtr Label::FontFor(bool b) {
    // A missing bold font falls back to the regular choice, so bold text is still drawn, only in
    // the regular face.
    if (b) {
        if (boldFont) return boldFont;
        if (auto f = Font::DefaultBold()) return f;
    }
    return font ? font : Font::Default();
}

// Compares and records in one go: a true result has already stored the new key, so the caller must
// lay out at once. Whatever LayoutText reads has to be part of the key, or a change to it would
// leave old quads on screen.
bool Label::Stale() {
    RectTransform* rt = rectTransform();
    Key k;
    k.font = FontFor(false).get();
    // A font whose atlas started over invalidates every quad made from it.
    k.fontGeneration = k.font ? k.font->generation() : 0;
    if (const FontPtr heavy = FontFor(true); heavy && heavy.get() != k.font) k.fontGeneration += heavy->generation() << 16;
    k.fontSize = fontSize;
    k.scale = rt ? rt->worldScale().y : 1;
    k.lineSpacing = lineSpacing;
    k.size = rt ? rt->worldRect().size : Vector2(0);
    k.color = m_color;
    k.alignment = alignment;
    k.rich = richText;
    k.wrap = wrap;
    k.bold = bold;
    k.shadow = shadowColor;
    k.shadowOffset = shadowOffset;
    k.icons = (iconSheet ? iconSheet : DefaultSheet()).get();
    bool same = m_valid && k == m_key && m_keyText == m_text;
    if (same) return false;
    // The key is stored before the layout runs. If looking up glyphs makes the atlas start over,
    // the generation moves past the stored one and the next Rebuild lays out again.
    m_key = k;
    m_keyText = m_text;
    return true;
}

void Label::Rebuild() {
    if (Stale() || !m_valid) LayoutText();
}

void Label::LayoutText() {
    m_valid = true;
    m_quads.clear();
    m_lines.clear();
    RectTransform* rt = rectTransform();
    FontPtr regular = FontFor(false), heavy = FontFor(true);
    if (!rt || !regular) return;
    const float k = std::fabs(rt->worldScale().y);
    const Vector2 box = rt->worldRect().size;
    RichText::Parse(m_text, richText, m_color, fontSize, m_chars);
    const IconSheet* icons = (iconSheet ? iconSheet : DefaultSheet()).get();
    // Glyph sizes are whole window pixels, at least 1: a font size of 48 at scale 0.5 asks for 24.
    auto pxOf = [&](const RichChar& c) { return std::max(1, int(std::lround(fontSize * c.sizeScale * k))); };
    auto fontOf = [&](const RichChar& c) { return (c.bold || bold) && heavy ? heavy.get() : regular.get(); };
    auto iconOf = [&](const RichChar& c) -> const Sprite* {
        if (c.sprite < 0 || !icons || size_t(c.sprite) >= icons->size()) return nullptr;
        return (*icons)[size_t(c.sprite)].get();
    };
    auto iconWidth = [&](const RichChar& c, int px) {
        const Sprite* s = iconOf(c);
        float aspect = s && s->rect().size.y > 0 ? s->rect().size.x / s->rect().size.y : 1.f;
        return std::round(px * aspect);
    };

    // 1. advances
    m_advance.resize(m_chars.size());
    for (size_t i = 0; i < m_chars.size(); ++i) {
        const RichChar& c = m_chars[i];
        int px = pxOf(c);
        // Codepoint 0 marks an icon, which gets 8% of its size as a gap: a square icon at 50
        // pixels advances 54.
        m_advance[i] = c.codepoint == 0 ? iconWidth(c, px) + std::round(px * 0.08f)
                       : c.codepoint == '\n' ? 0.f
                                             : std::round(fontOf(c)->GetGlyph(c.codepoint, px).advance);
    }
    // 2. lines, breaking at spaces when the next character would overflow
    const float baseLine = std::round(regular->LineHeight(std::max(1, int(std::lround(fontSize * k)))) * lineSpacing);
    auto closeLine = [&](size_t b, size_t e) {
        LineInfo l{b, e, 0, 0, 0};
        float w = 0;
        for (size_t i = b; i < e; ++i) {
            const RichChar& c = m_chars[i];
            w += m_advance[i];
            // Width stops at the last character that is not blank, so trailing spaces do not push
            // centred or right-aligned text aside: advances of 10, 10 and a space of 5 give 20.
            if (!Breakable(c.codepoint)) l.width = w;
            int px = pxOf(c);
            l.ascent = std::max(l.ascent, std::round(fontOf(c)->Ascender(px)));
            l.height = std::max(l.height, std::round(fontOf(c)->LineHeight(px) * lineSpacing));
        }
        // A line with no characters takes the base font's measures, so blank lines keep their
        // height.
        if (l.height == 0) l.height = baseLine, l.ascent = std::round(regular->Ascender(std::max(1, int(std::lround(fontSize * k)))));
        m_lines.push_back(l);
    };
    // breakAt: where the next line would start if this one ended at the last break opportunity.
    size_t lineStart = 0, breakAt = SIZE_MAX;
    float x = 0;
    m_splitWord = false;
    for (size_t i = 0; i < m_chars.size(); ++i) {
        uint32_t cp = m_chars[i].codepoint;
        if (cp == '\n') {
            closeLine(lineStart, i);
            lineStart = i + 1, breakAt = SIZE_MAX, x = 0;
            continue;
        }
        // Blanks never start a new line; they hang over the edge. With a box of 100 and every
        // advance 20, "aaa bbb" reaches 100 after the first b, the second b would make 120, and
        // the line is cut at index 4, just after the space. The i > lineStart test gives every
        // wrapped line at least one character, even in a very narrow box.
        if (wrap && x + m_advance[i] > box.x + 0.5f && i > lineStart && !Breakable(cp)) {
            size_t cut = BreaksAnywhere(cp) || breakAt == SIZE_MAX ? i : breakAt;
            if (cut == i && !BreaksAnywhere(cp) && breakAt != i) m_splitWord = true; // a word wider than the box
            closeLine(lineStart, cut);
            lineStart = cut, breakAt = SIZE_MAX, x = 0;
            // The characters carried over from the cut already take up room on the new line.
            for (size_t j = cut; j < i; ++j) x += m_advance[j];
        }
        if (Breakable(cp) || BreaksAnywhere(cp)) breakAt = i + 1;
        x += m_advance[i];
    }
    closeLine(lineStart, m_chars.size());

    // 3. place the block and each line by the alignment
    float total = 0, widest = 0;
    for (auto& l : m_lines) total += l.height, widest = std::max(widest, l.width);
    // Back from window pixels to local units; the floor avoids dividing by zero when the label is
    // scaled to nothing.
    m_textSize = {widest / std::max(k, 1e-6f), total / std::max(k, 1e-6f)};
    int col = int(alignment) % 3, row = int(alignment) / 3;
    // y grows upwards, so this is the upper edge of the block. A box of 100 with 60 of text starts
    // at 100 for upper, 80 for middle and 60 for lower, which ends it at 0.
    float top = row == 0 ? box.y : row == 1 ? std::round((box.y + total) * 0.5f) : total;
    const Vector2 shadow = shadowOffset * k;
    const bool hasShadow = shadowColor.a > 0;
    // All shadows go in before the first real glyph, so no shadow darkens a neighbouring letter.
    for (int pass = hasShadow ? 0 : 1; pass < 2; ++pass) {
        float lineTop = top;
        for (auto& l : m_lines) {
            float baseline = lineTop - l.ascent;
            float pen = col == 0 ? 0 : col == 1 ? std::round((box.x - l.width) * 0.5f) : box.x - l.width;
            for (size_t i = l.begin; i < l.end; ++i) {
                const RichChar& c = m_chars[i];
                int px = pxOf(c);
                Color color = pass == 0 ? Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.color.a)
                                        : c.color;
                Vector2 off = pass == 0 ? glm::round(shadow) : Vector2(0);
                if (c.codepoint == 0) {
                    if (const Sprite* s = iconOf(c)) {
                        float w = iconWidth(c, px), h = float(px);
                        // Icons reach 18% of their size below the baseline, 9 pixels at 50, to sit
                        // level with the text.
                        Rect r(pen + off.x, baseline - std::round(px * 0.18f) + off.y, w, h);
                        // Icons keep their own colours and take only the alpha of the text colour.
                        Color ic = pass == 0 ? color : Color(1, 1, 1, c.color.a);
                        m_quads.push_back({s->texture().get(), r, s->uvMin(), s->uvMax(), ic, 0});
                    }
                } else if (!Breakable(c.codepoint)) {
                    const Glyph& g = fontOf(c)->GetGlyph(c.codepoint, px);
                    if (g.page >= 0) {
                        // The bearing gives the top edge, so the height is taken off to reach the
                        // bottom: a top of 30 and a height of 36 put it 6 below the baseline.
                        Rect r(pen + g.bearing.x + off.x, baseline + g.bearing.y - g.size.y + off.y, g.size.x, g.size.y);
                        m_quads.push_back({fontOf(c)->pages()[size_t(g.page)].get(), r, g.uv0, g.uv1, color, c.codepoint});
                    }
                }
                pen += m_advance[i];
            }
            lineTop -= l.height;
        }
    }
}

void Label::Populate(UIDrawBuilder& out) {
    Rebuild();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    // Rounding the corner once shifts all the quads by the same whole number of pixels, which
    // keeps their spacing and the sharpness of the glyphs.
    Vector2 origin = glm::round(rt->worldRect().min);
    for (const GlyphQuad& q : m_quads) {
        Rect r(q.rect.min + origin, q.rect.size);
        out.Quad(q.texture, r, q.uv0, q.uv1, DrawColor(q.color));
    }
}

} // namespace platform
