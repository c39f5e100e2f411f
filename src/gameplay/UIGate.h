// What the run's touch input asks the menu layer: did this press land on a widget, is a modal page open.
// Each answer is "no" while there is no event system or menu stack to ask.
#pragma once

namespace Snake {

struct UIGate {
    static bool PressHitUI();
    static bool ModalOpen();
};

} // namespace Snake
