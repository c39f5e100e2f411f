/*
 * Answers the game's questions about input and screen from the InputState of the current engine,
 * looked up afresh on each call, so nothing is stored here. The setters write to that same state,
 * and the next read sees the change at once.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

namespace {
InputState& State() {
    return Engine::Current().input();
}
} // namespace

bool Input::GetMouseButtonDown(int button) {
    // Only button 0 is known; any other index gives false.
    return button == 0 && State().pointerDown;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().pointerUp;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().pointerHeld;
}
// The z component is always 0.
Vector3 Input::mousePosition() {
    return {State().pointerPosition, 0};
}
int Input::touchCount() {
    return State().touchCount;
}
bool Input::GetBackKeyDown() {
    return State().backDown;
}
bool Input::GetScreenshotKeyDown() {
    return State().screenshotDown;
}
bool Input::multiTouchEnabled() {
    return State().multiTouchEnabled;
}
void Input::SetMultiTouchEnabled(bool on) {
    State().multiTouchEnabled = on;
}
bool Input::GetKey(KeyCode k) {
    return State().Key(k);
}
bool Input::GetKeyDown(KeyCode k) {
    return State().KeyDown(k);
}
bool Input::GetPadButton(PadButton b) {
    return State().Pad(b);
}
bool Input::GetPadButtonDown(PadButton b) {
    return State().PadDown(b);
}
Vector2 Input::padStick() {
    return State().padStick;
}

int Screen::width() {
    return State().screenWidth;
}
int Screen::height() {
    return State().screenHeight;
}
void Screen::SetSize(int w, int h) {
    State().screenWidth = w;
    State().screenHeight = h;
}
int Screen::bottomInset() {
    return State().screenBottomInset;
}
// A negative inset is stored as 0, and with no current engine the value is dropped.
void Screen::SetBottomInset(int px) {
    // A banner may be destroyed after its engine (an ads provider that outlives the session).
    if (Engine* engine = Engine::CurrentOrNull()) engine->input().screenBottomInset = std::max(px, 0);
}

} // namespace platform
