#include "ui/theLocalizer.h"

#include "foundation/TagFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"

namespace Zuv {

namespace {
constexpr const char* MENU_RESOURCE = "Text/Eng/Menu";
} // namespace

void theLocalizer::Initialize() {
    if (I) return;
    platform::GameObject::Create("theLocalizer")->AddComponent<theLocalizer>();
}

void theLocalizer::Awake() {
    if (I && I != this) {
        platform::Destroy(&gameObject());
        return;
    }
    I = this;
    if (!Add(MENU_RESOURCE, false))
        platform::Notice::Say(platform::Str("assets/", MENU_RESOURCE, ".txt is missing or unreadable; menu texts stay empty"));
    platform::DontDestroyOnLoad(&gameObject());
}

void theLocalizer::OnDestroy() {
    if (I == this) I = nullptr;
}

const std::string& theLocalizer::GetText(std::string_view sTag) const {
    static const std::string empty;
    const Table& t = table();
    auto it = t.find(sTag);
    return it == t.end() ? empty : it->second;
}

bool theLocalizer::Add(const std::string& sFileName, bool preview) {
    TagFile file;
    if (file.LoadResource(sFileName)) return false; // nothing is taken from a partly parsed document
    bool any = false;
    std::string text;
    for (const auto& line : file.root().lines()) {
        any = true;
        line->GetArgString(0, text);
        if (preview)
            m_tempList.emplace_back(line->m_name, text);
        else
            AddText(line->m_name, text);
    }
    return any;
}

void theLocalizer::AddText(const std::string& sTag, std::string sText) {
    if (sText.find("\\n") != std::string::npos) {
        std::string withBreaks;
        withBreaks.reserve(sText.size());
        for (size_t i = 0; i < sText.size(); ++i) {
            if (sText[i] == '\\' && i + 1 < sText.size() && sText[i + 1] == 'n') {
                withBreaks += '\n';
                ++i;
            } else {
                withBreaks += sText[i];
            }
        }
        sText = std::move(withBreaks);
    }
    table()[sTag] = std::move(sText);
}

} // namespace Zuv
