// A rich-text label that shows the diamond balance, rewritten only when the balance changes.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Label;
}

namespace Zuv {

class UIDiamondText final : public platform::Component {
public:
    static constexpr const char* DIAMOND_PREFIX = "<sprite=1><size=90%>{0}</size>";

    // The price (or balance) after the diamond icon.
    static std::string GetPriceText(int price);

    void Awake() override;
    void Update() override;

private:
    platform::Ref<platform::Label> m_text;
    int m_diamond = -1; // last shown balance; never a real one, so the first frame writes it
};

} // namespace Zuv
