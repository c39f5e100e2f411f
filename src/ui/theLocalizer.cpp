/*
 * Loads the English table, lays the chosen language over it and serves texts by key. The choice
 * runs from the stored preference, or else the device's languages, through ApplyChoice to
 * LoadLanguage, which also sets the fonts. One live instance holds the tables, and the session's
 * switch decides which of its two maps is in use.
 */
#include "ui/theLocalizer.h"

#include <algorithm>
#include <cctype>

#include "foundation/TagFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Notice.h"
#include "platform/core/SessionState.h"
#include "platform/device/Device.h"
#include "platform/storage/Prefs.h"
#include "ui/FontStack.h"
#include "ui/ZuvLocalizedText.h"

namespace Zuv {

namespace {
// Kept in the session state rather than in the localizer, so the switch can be set before an
// instance exists.
struct TableSwitch {
    bool useDictionary = true;
};
} // namespace

bool theLocalizer::UseDictionary() {
    return platform::SessionState::Current().Get<TableSwitch>().useDictionary;
}

void theLocalizer::SetUseDictionary(bool on) {
    platform::SessionState::Current().Get<TableSwitch>().useDictionary = on;
}

const std::vector<theLocalizer::Language>& theLocalizer::Languages() {
    // Names are UTF-8 bytes. Some literals are split because a hex escape swallows every hex digit
    // after it: in "\xA7" "ais" the letter a would otherwise join the escape.
    static const std::vector<Language> list = {
        {"Eng", "en", "English"},
        {"Deu", "de", "Deutsch"},
        {"Fra", "fr", "Fran\xC3\xA7" "ais"},
        {"Spa", "es", "Espa\xC3\xB1ol"},
        {"Por", "pt-BR", "Portugu\xC3\xAAs (Brasil)"},
        {"Ita", "it", "Italiano"},
        {"Rus", "ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {"Tur", "tr", "T\xC3\xBCrk\xC3\xA7" "e"},
        {"Jpn", "ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
        {"Kor", "ko", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
        {"Zho", "zh-CN", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
    };
    return list;
}

const theLocalizer::Language* theLocalizer::FindLanguage(std::string_view code) {
    // The comparison is exact, so "eng" or an empty string finds nothing. Callers use that null to
    // recognise an absent or unknown choice.
    for (const Language& l : Languages())
        if (code == l.code) return &l;
    return nullptr;
}

const char* theLocalizer::MatchLanguage(const std::vector<std::string>& tags) {
    auto primary = [](std::string_view tag) {
        // Without a separator find_first_of gives npos and the whole tag is kept; "pt-BR" and
        // "PT_pt" both become "pt".
        std::string p(tag.substr(0, tag.find_first_of("-_")));
        for (char& c : p) c = char(std::tolower(static_cast<unsigned char>(c)));
        return p;
    };
    // By the primary subtag: each language has one table (Brazilian Portuguese serves every "pt", the
    // Simplified Chinese table every "zh"), which reads better than falling back to English.
    for (const std::string& tag : tags)
        for (const Language& l : Languages())
            if (!tag.empty() && primary(tag) == primary(l.tag)) return l.code;
    // Reached when no tag matched. The outer loop runs over the tags, so the device's order beats
    // the table's: {"nl", "fr", "de"} gives "Fra" although "Deu" is listed earlier.
    return REFERENCE;
}

void theLocalizer::Initialize() {
    if (I) return;
    platform::GameObject::Create("theLocalizer")->AddComponent<theLocalizer>();
}

theLocalizer* theLocalizer::Get() {
    if (!I && platform::Engine::CurrentOrNull()) Initialize();
    return I;
}

void theLocalizer::Awake() {
    // A second instance removes its own object and loads nothing, so the first keeps its tables.
    if (I && I != this) {
        platform::Destroy(&gameObject());
        return;
    }
    I = this;
    ApplyChoice();
    platform::DontDestroyOnLoad(&gameObject());
}

void theLocalizer::OnDestroy() {
    // A duplicate being destroyed must not unregister the live instance.
    if (I == this) I = nullptr;
}

void theLocalizer::ApplyChoice() {
    std::string chosen = platform::Prefs::GetString(LANGUAGE_PREF);
    // Covers an absent or empty preference as well as a stored code that no longer names a table.
    if (!FindLanguage(chosen)) chosen = MatchLanguage(platform::Device::Get().PreferredLanguages());
    LoadLanguage(chosen);
}

void theLocalizer::SetLanguage(std::string_view code) {
    // An unknown code is stored as an empty string, which means following the device. The store
    // comes first because ApplyChoice reads the preference back, and the labels are refreshed
    // last, once the new table is in place.
    platform::Prefs::SetString(LANGUAGE_PREF, FindLanguage(code) ? std::string(code) : std::string());
    ApplyChoice();
    ZuvLocalizedText::RefreshAll();
}

void theLocalizer::LoadLanguage(std::string_view code) {
    table().clear();
    // The language stays English until the translation has been read, so each failure below leaves
    // a matching code.
    m_language = REFERENCE;
    const std::string reference = TablePath(REFERENCE);
    if (!Add(reference, false)) {
        platform::Notice::Say(platform::Str("assets/", reference, ".txt is missing or unreadable; menu texts stay empty"));
    } else if (code != REFERENCE && FindLanguage(code)) {
        // Add writes into the active table, so English is moved aside while the translation is
        // read and put back afterwards. The clear gives the moved-from map a known empty state.
        Table english = std::move(table());
        table().clear();
        const bool read = Add(TablePath(code), false);
        Table translated = std::move(table());
        table() = std::move(english);
        if (read) {
            m_language = std::string(code);
            // English keys are the reference: a key the language lacks keeps its English text.
            for (auto& [key, text] : table()) {
                // The loop walks the English keys, so a key found only in the translation is
                // dropped.
                auto it = translated.find(key);
                if (it != translated.end())
                    text = std::move(it->second);
                else
                    platform::Log::Warning(platform::Str("[Localizer] ", TablePath(code), " has no ", key, "; English is shown"));
            }
        } else {
            platform::Log::Warning(platform::Str("[Localizer] ", TablePath(code), " cannot be read; English is shown"));
        }
    }
    // Runs on every path, after the language that was really loaded is known.
    ApplyFontStack(m_language);
}

const std::string& theLocalizer::GetText(std::string_view sTag) const {
    // Static, because a reference is returned. A reference to a found text lasts only until its
    // table is cleared or changed.
    static const std::string empty;
    const Table& t = table();
    auto it = t.find(sTag);
    return it == t.end() ? empty : it->second;
}

std::string theLocalizer::Format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only single-digit placeholders count, so "{10}" stays as written. Inserted arguments are
        // not scanned again.
        if (text[i] == '{' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
            text[i + 2] == '}') {
            const size_t n = size_t(text[i + 1] - '0');
            // An index without an argument is copied literally: "Level {0} of {2}" with the one
            // argument "7" gives "Level 7 of {2}".
            if (n < args.size()) {
                out += args[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string theLocalizer::Tr(std::string_view key, std::initializer_list<std::string_view> args) {
    const std::string* text = nullptr;
    if (theLocalizer* loc = Get()) text = &loc->GetText(key);
    std::vector<std::string> values(args.begin(), args.end());
    // The key goes through Format as well, so a key containing {0} still gets its arguments.
    return Format(text && !text->empty() ? std::string_view(*text) : key, values);
}

bool theLocalizer::Add(const std::string& sFileName, bool preview) {
    TagFile file;
    // LoadResource returns true on failure.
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
    // A document that parses but has no lines counts as a failure, which makes LoadLanguage keep
    // English.
    return any;
}

void theLocalizer::AddText(const std::string& sTag, std::string sText) {
    if (sText.find("\\n") != std::string::npos) {
        std::string withBreaks;
        withBreaks.reserve(sText.size());
        for (size_t i = 0; i < sText.size(); ++i) {
            // Each backslash and n pair becomes one character, so the four characters A,
            // backslash, n, B are stored as three. A backslash before anything else, or at the
            // very end, is kept.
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
