// The scene's fixed set of reusable floating texts.
#pragma once
#include <string>
#include <vector>

#include "fx/ZuvTextPopup.h"
#include "platform/core/Component.h"

namespace Zuv {

class ZuvTextPopupHandler : public platform::Component {
public:
    static inline ZuvTextPopupHandler* I = nullptr;

    void Awake() override { I = this; }
    void Start() override;
    void OnDestroy() override {
        if (I == this) I = nullptr;
    }
    // A free popup showing text at pos with colour c, rising at speed, no delay.
    ZuvTextPopup* ShowText(platform::Vector3 pos, const std::string& text, platform::Color c, float speed);
    // The first popup switched off; when all are on, the first one is reused.
    ZuvTextPopup* GetText();

    std::vector<platform::Ref<ZuvTextPopup>> m_texts;
};

} // namespace Zuv
