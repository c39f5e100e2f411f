// A widget the player can press and select (buttons): tints its target graphic and shrinks a little
// while held so a tap feels physical.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvents.h"

namespace platform {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.82f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.94f; // 1: no squash

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return m_pressed; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void LateUpdate() override;

private:
    bool m_pressed = false;
    float m_scale = 1;
    Vector3 m_baseScale{1};
};

} // namespace platform
