/*
 * Polls the stored balance every frame and rewrites the label when it differs from the last one
 * seen; GetPriceText also formats skin prices, using icon 1 of the sheet.
 */
#include "ui/UIDiamondText.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"

namespace Zuv {

std::string UIDiamondText::GetPriceText(int price) {
    return "<sprite=1><size=90%>" + std::to_string(price) + "</size>";
}

void UIDiamondText::Awake() {
    m_text = GetComponent<platform::Label>();
}

void UIDiamondText::Update() {
    const int balance = UserStorage::Data().m_diamond;
    if (balance == m_diamond) return;
    m_diamond = balance;
    if (m_text) m_text->SetText(GetPriceText(balance));
}

} // namespace Zuv
