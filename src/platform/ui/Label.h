// A text widget: plain or rich text (size, colour, bold and inline icon tags) laid out in its rectangle
// with wrapping and alignment, drawn from a glyph atlas at the window's real pixel size.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Sprite.h"

namespace platform {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

using IconSheet = std::vector<SpritePtr>;

class Label : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }

    FontPtr font;       // null: the default font
    FontPtr boldFont;   // for <b> and `bold`; null: the default bold font
    float fontSize = 48; // reference units (the 1080-wide canvas)
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool wrap = true;
    float lineSpacing = 1;
    // A soft drop shadow under the glyphs (alpha 0: none), offset in reference units.
    Color shadowColor = Color::Clear();
    Vector2 shadowOffset{3, -4};
    // Icons for <sprite=N>; null: the default sheet.
    std::shared_ptr<IconSheet> iconSheet;
    static void SetDefaultIconSheet(std::shared_ptr<IconSheet> sheet);
    static const std::shared_ptr<IconSheet>& DefaultIconSheet();

    // Size of the laid-out text in local units (after a draw or an explicit Rebuild()).
    Vector2 preferredSize() const { return m_textSize; }
    // Lays the text out now for the current rectangle (normally done when drawn).
    void Rebuild();
    // The last layout had to cut a word that is wider than the rectangle (text spilling out of its box).
    bool splitWord() const { return m_splitWord; }
    size_t lineCount() const { return m_lines.size(); }

    struct GlyphQuad {
        const Texture* texture;
        Rect rect; // window pixels relative to the rectangle's rounded bottom-left corner
        Vector2 uv0, uv1;
        Color color;
        uint32_t codepoint; // 0 for an icon
    };
    // The quads of the last layout, in drawing order.
    const std::vector<GlyphQuad>& quads() const { return m_quads; }
    const std::vector<RichChar>& characters() const { return m_chars; }

    void Populate(UIDrawBuilder& out) override;

private:
    bool Stale();
    void LayoutText();
    FontPtr FontFor(bool b);

    std::string m_text;
    std::vector<RichChar> m_chars;
    std::vector<GlyphQuad> m_quads;
    struct LineInfo {
        size_t begin, end;
        float width, ascent, height;
    };
    std::vector<LineInfo> m_lines;
    std::vector<float> m_advance; // per character, pixels
    Vector2 m_textSize{0};
    bool m_splitWord = false;

    // What the cached layout was made from.
    struct Key {
        const Font* font = nullptr;
        uint32_t fontGeneration = 0;
        float fontSize = 0, scale = 0, lineSpacing = 0;
        Vector2 size{0};
        Color color;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool rich = false, wrap = false, bold = false;
        const IconSheet* icons = nullptr;
        Color shadow;
        Vector2 shadowOffset{0};
        bool operator==(const Key&) const = default;
    } m_key;
    std::string m_keyText;
    bool m_valid = false;
};

} // namespace platform
