/*
 * Scales the item from the size it had at Awake and adds up frame time while it is the current
 * one; losing that place resets the count to zero.
 */
#include "ui/UISnapItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace Zuv {

using namespace platform;

void UISnapItem::Awake() {
    PreSet::Awake();
    m_rectTM = GetComponent<RectTransform>();
    m_TM = &transform();
    m_orgScale = transform().localScale();
}

void UISnapItem::SetUp(bool editor) {
    PreSet::SetUp(editor);
    m_rectTM = GetComponent<RectTransform>();
    m_TM = &transform();
}

void UISnapItem::Update() {
    // Multiplies the recorded scale, not the live one, so a factor of 1.2 does not compound frame
    // after frame.
    if (m_scaleFactor != 1) transform().SetLocalScale(m_orgScale * m_scaleFactor);
    if (m_isCurrItem)
        m_timeSinceSelected += Time().deltaTime;
    else
        m_timeSinceSelected = 0;
}

} // namespace Zuv
