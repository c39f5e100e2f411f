// Keyboard and gamepad play of the menus: arrows, Tab, the d-pad or the stick move a focus ring over the
// buttons of the topmost interactive page in reading order, Enter, Space or the pad's A press the focused
// button, Escape or B hides the ring (on a modal page: taps its dark backdrop, which closes it). Any pointer
// activity hides the ring again. While the ring shows, or a modal page is open, the keys serve the menus and
// do not steer the snake.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace platform {
class Button;
class GameObject;
class Image;
} // namespace platform

namespace Zuv {

class UIPage;

class MenuFocus final : public platform::Component {
public:
    static MenuFocus* I() { return s_instance; }

    // The focused button, or none while the ring is hidden.
    platform::Button* focused() const { return m_ringShown ? m_focus.get() : nullptr; }
    bool ringShown() const { return m_ringShown; }
    platform::Image* ring() const { return m_ring.get(); }
    // The buttons focus moves through on `page`, in reading order (top row first, left to right).
    static std::vector<platform::Button*> FocusOrder(const UIPage& page);
    // The page whose buttons take the focus: the topmost enabled page with buttons, never one under a
    // modal page.
    static UIPage* ScopePage();

    // Before the pages, so that a back key that only hid the ring reaches no page.
    int ExecutionOrder() const override { return static_cast<int>(platform::ComponentOrder::MenuFocus); }
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Move(const std::vector<platform::Button*>& order, int step);
    void Hide();

    static inline MenuFocus* s_instance = nullptr;
    platform::Ref<platform::Button> m_focus;
    platform::Ref<platform::GameObject> m_ringObject;
    platform::Ref<platform::Image> m_ring;
    bool m_ringShown = false;
    platform::Vector2 m_lastStick{0};
};

} // namespace Zuv
