/*
 * Runs a floating label through delay, growth, rise and fade. Both ShowText forms reset
 * m_stateTimer, the clock that Update reads for size and opacity. When the fade ends, Update
 * switches the object off, and that inactive state is what marks the popup as free.
 */
#include "fx/ZuvTextPopup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace Zuv {

using namespace platform;

void ZuvTextPopup::Awake() {
    if (!m_text && transform().childCount() > 0)
        m_text = transform().GetChild(0)->gameObject().GetComponent<Label>();
}

void ZuvTextPopup::ShowText(Vector3 pos, const std::string& text, Color c, float speed, float delay) {
    gameObject().SetActive(true);
    m_delayTimer = delay;
    transform().SetPosition(pos);
    ShowText(text, c, speed, delay);
    // Zero scale keeps the popup out of sight while the delay runs; Update grows it afterwards.
    transform().SetLocalScale(Vector3(0));
}

void ZuvTextPopup::ShowText(const std::string& text, Color c, float speed, float delay) {
    gameObject().SetActive(true);
    m_delayTimer = delay;
    m_color = c;
    if (m_text) {
        m_text->SetText(text);
        m_text->SetColor(c);
    }
    m_stateTimer = 0;
    m_speed = speed;
}

void ZuvTextPopup::OnShow(float delay) {
    StartCoroutine(ShowAfter(delay));
}

Routine ZuvTextPopup::ShowAfter(float delay) {
    co_await WaitSeconds(delay);
    gameObject().SetActive(true);
}

// Opaque for half a second, fades over the next half, rises while it fades in, then frees itself.
void ZuvTextPopup::Update() {
    const float dt = Time().deltaTime;
    m_delayTimer -= dt;
    if (m_delayTimer > 0) return;
    if (m_text && !m_text->gameObject().activeSelf()) m_text->gameObject().SetActive(true);
    m_stateTimer += dt;
    // At 0.75 s this is 0.5 less dt; taking dt off lets the fade end slightly before one second.
    const float a = Mathf::Clamp01((1 - m_stateTimer) * 2) - dt;
    m_color.a = a;
    if (m_text) m_text->SetColor(m_color);
    Vector3 p = transform().position();
    p.y += m_speed * dt * a * 2.5f;
    transform().SetPosition(p);
    // Full size is reached 0.1 s after the delay.
    transform().SetLocalScale(Vector3(Mathf::Clamp01(m_stateTimer * 10)));
    if (a <= 0) gameObject().SetActive(false);
}

} // namespace Zuv
