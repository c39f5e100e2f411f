#include "gameplay/UIGate.h"

namespace Snake {

bool UIGate::PressHitUI() { return false; }
bool UIGate::ModalOpen() { return false; }

} // namespace Snake
