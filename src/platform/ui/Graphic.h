// Base of every drawn widget (images, labels): colour, touch-target flag, and what the last layout pass
// found out about it (drawing depth, inherited alpha and input switches, clip rectangle).
#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawBuilder.h"

namespace platform {

class Canvas;

class Graphic : public Component {
public:
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool raycastTarget = true;
    // A state tint multiplied over the colour when drawn (buttons darken while held), kept apart from the
    // colour so the widget's own colour survives it.
    Color tint() const { return m_tint; }
    void SetTint(Color t) { m_tint = t; }

    RectTransform* rectTransform() const;
    // Order of drawing within its canvas; -1 when the last layout pass did not draw it.
    int depth() const;
    Canvas* canvas() const;
    float inheritedAlpha() const { return m_inheritedAlpha; }
    bool groupBlocksRaycasts() const { return m_groupBlocks; }
    bool groupInteractable() const { return m_groupInteractable; }
    const ClipRect& clip() const { return m_clip; }

    // The widget's own acceptance of a touch (clip masks, input blocking of its groups).
    virtual bool IsRaycastLocationValid(Vector2 pixel) const;
    // Appends the widget's triangles.
    virtual void Populate(UIDrawBuilder& out) = 0;

    // Written by the layout pass.
    void SetLayoutState(Canvas* canvas, int depth, unsigned stamp, float alpha, bool blocks, bool interactable,
                        const ClipRect& clip);

protected:
    Color DrawColor(Color c) const {
        return {c.r * m_tint.r, c.g * m_tint.g, c.b * m_tint.b, c.a * m_tint.a * m_inheritedAlpha};
    }
    Color m_color = Color::White();
    Color m_tint = Color::White();

private:
    mutable RectTransform* m_rect = nullptr;
    Canvas* m_canvas = nullptr;
    int m_depth = -1;
    unsigned m_stamp = 0;
    float m_inheritedAlpha = 1;
    bool m_groupBlocks = true;
    bool m_groupInteractable = true;
    ClipRect m_clip;
};

} // namespace platform
