// A drawn sprite (or a plain colour): simple, nine-sliced, or filled horizontally, vertically or radially
// by `fillAmount` (progress bars, timers).
#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { ORIGIN_LEFT_OR_BOTTOM = 0, ORIGIN_RIGHT_OR_TOP = 1 };

    const SpritePtr& sprite() const { return m_sprite; }
    void SetSprite(SpritePtr s) { m_sprite = std::move(s); }
    const SpritePtr& overrideSprite() const { return m_overrideSprite ? m_overrideSprite : m_sprite; }
    void SetOverrideSprite(SpritePtr s) { m_overrideSprite = std::move(s); }

    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1; // sliced borders: larger draws thinner borders
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f) { m_fillAmount = Mathf::Clamp01(f); }

    // The sprite's transparent pixels let touches through when above this alpha threshold (0: never).
    float alphaHitTestMinimumThreshold = 0;
    bool IsRaycastLocationValid(Vector2 pixel) const override;
    void Populate(UIDrawBuilder& out) override;

private:
    void PopulateSliced(UIDrawBuilder& out, const Rect& r, Color c);
    void PopulateFilled(UIDrawBuilder& out, const Rect& r, Color c);
    void PopulateRadial(UIDrawBuilder& out, const Rect& r, Color c);
    Rect DrawRect() const;

    SpritePtr m_sprite, m_overrideSprite;
    float m_fillAmount = 1;
};

} // namespace platform
