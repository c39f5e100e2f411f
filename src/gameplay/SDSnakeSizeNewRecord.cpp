/*
 * Switches the panel between two looks: the best size, or the new-record text in its place.
 * SetCurrentSize brings back the first look, so SetNewRecord has to be called after it; in the
 * other order the record text is hidden again.
 */
#include "gameplay/SDSnakeSizeNewRecord.h"
#include "ui/ZuvLocalizedText.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "progress/UserStorage.h"

namespace Snake {

void SDSnakeSizeNewRecord::SetCurrentSize(int size) {
    if (m_snakeLenghtText) m_snakeLenghtText->SetText(std::to_string(size));
    // Falls back to 0 without a storage instance, so the label still gets a number.
    const int best = Zuv::UserStorage::Instance()
                         ? Zuv::UserStorage::Instance()->GetLeaderboard(Zuv::LEADERBOARD::TOP_SIZE)
                         : 0;
    if (m_bestSnakeSizeText) {
        Zuv::ZuvLocalizedText::Set(m_bestSnakeSizeText.get(), "HUD_BEST", {std::to_string(best)});
        m_bestSnakeSizeText->gameObject().SetActive(true);
    }
    if (m_newRecordText) m_newRecordText->gameObject().SetActive(false);
}

void SDSnakeSizeNewRecord::SetNewRecord() {
    if (m_newRecordText) m_newRecordText->gameObject().SetActive(true);
    if (m_bestSnakeSizeText) m_bestSnakeSizeText->gameObject().SetActive(false);
}

} // namespace Snake
