/*
 * Releases the digit's boxes with one hit sound, on the first call only.
 */
#include "gameplay/SDNumber.h"

#include "fx/ZuvAudioManager.h"

namespace Snake {

void SDNumber::ActiveNumber() {
    if (m_activated) return;
    Zuv::ZuvAudioManager::Play("NumberHit", 1);
    for (auto& box : m_boxes)
        if (box) box->Activate();
    m_activated = true;
}

} // namespace Snake
