/*
 * Polls the screen size and calls OnResize while it differs from the size that the base OnResize
 * records.
 */
#include "ui/OnScreenResize.h"

#include "platform/input/Input.h"

namespace Zuv {

void OnScreenResize::Update() {
    if (platform::Screen::width() != m_nLastScreenWith || platform::Screen::height() != m_nLastScreenHeight) OnResize();
}

void OnScreenResize::OnResize() {
    m_nLastScreenWith = platform::Screen::width();
    m_nLastScreenHeight = platform::Screen::height();
}

} // namespace Zuv
