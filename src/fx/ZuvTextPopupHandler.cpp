/*
 * Hands out popups from a fixed list, reading each object's active state as "in use", which is why
 * Start switches them all off.
 */
#include "fx/ZuvTextPopupHandler.h"

#include "platform/core/GameObject.h"

namespace Zuv {

using namespace platform;

void ZuvTextPopupHandler::Start() {
    for (auto& t : m_texts)
        if (t) t->gameObject().SetActive(false);
}

ZuvTextPopup* ZuvTextPopupHandler::GetText() {
    for (auto& t : m_texts)
        if (t && !t->gameObject().activeSelf()) return t.get();
    for (auto& t : m_texts)
        if (t) return t.get();
    // Reached only when the list holds no set entry; ShowText then returns null too.
    return nullptr;
}

ZuvTextPopup* ZuvTextPopupHandler::ShowText(Vector3 pos, const std::string& text, Color c, float speed) {
    ZuvTextPopup* popup = GetText();
    if (popup) popup->ShowText(pos, text, c, speed, -1);
    return popup;
}

} // namespace Zuv
