// The display texts by key. English ("Text/Eng/Menu", a tag document) is the reference table; the
// player's language ("Text/Deu/Menu", ...) is laid over it, chosen from the device's preferred languages
// unless the player picked one in the settings (remembered in the preferences). A key the language lacks
// shows its English text. Lives for the whole run of the app; switching re-labels every bound label.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "ui/LocalizerTemp.h"

namespace Zuv {

class theLocalizer : public platform::Component {
public:
    static inline theLocalizer* I = nullptr;
    static inline bool Loaded = false; // kept, not used

    // A table the game ships: its folder under Text/, the BCP 47 language it serves and its own name.
    struct Language {
        const char* code; // "Deu"
        const char* tag;  // "de"; "pt-BR" for the one Portuguese table
        const char* name; // "Deutsch", as the settings list shows it
    };
    static constexpr const char* REFERENCE = "Eng";
    // Preference: the code the player chose in the settings; absent or empty: follow the device.
    static constexpr const char* LANGUAGE_PREF = "LANGUAGE";
    static const std::vector<Language>& Languages();
    static const Language* FindLanguage(std::string_view code);
    // The table for the first tag that one serves ("de-AT" -> Deu, "pt-PT" -> Por, "zh-TW" -> Zho),
    // English when none does.
    static const char* MatchLanguage(const std::vector<std::string>& tags);
    static std::string TablePath(std::string_view code) { return "Text/" + std::string(code) + "/Menu"; }

    // Creates the "theLocalizer" object when none is live; its creation loads the tables.
    static void Initialize();
    // The live instance, created on first need while an engine runs (a page built before the game's
    // services started still gets its words); null without an engine.
    static theLocalizer* Get();

    // The text stored under `sTag` (keys compare exactly), or the empty string.
    const std::string& GetText(std::string_view sTag) const;
    // Reads the lines directly in the root block of a text resource; false when the resource is
    // missing, does not parse, or holds no such line. With `preview` the entries go to m_tempList.
    bool Add(const std::string& sFileName, bool preview);
    // Stores one text; "\n" (backslash, n) becomes a line break; a later text replaces an earlier one.
    void AddText(const std::string& sTag, std::string sText);

    // The code of the table shown now ("Eng" when only English could be read).
    const std::string& language() const { return m_language; }
    // The player's choice: a code, or "" to follow the device. Stored, applied at once, every bound
    // label re-labelled.
    void SetLanguage(std::string_view code);
    // Loads English, then `code` over it (no preference is touched). Logs one line per missing key.
    void LoadLanguage(std::string_view code);
    // The text of `key` with {0}, {1}, ... replaced by `args`; the key itself when no table has it (a
    // label never goes blank), or when no localizer exists.
    static std::string Tr(std::string_view key, std::initializer_list<std::string_view> args = {});
    static std::string Format(std::string_view text, const std::vector<std::string>& args);

    // Which of the two tables is written and read (the session's switch; on unless turned off).
    static bool UseDictionary();
    static void SetUseDictionary(bool on);

    std::vector<LocalizerTemp> m_tempList;
    bool m_build = false; // kept, not used

    void Awake() override;
    void OnDestroy() override;

private:
    struct KeyHash {
        using is_transparent = void; // look up by string_view without a copy
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;
    Table& table() { return UseDictionary() ? m_dTags : m_hTags; }
    const Table& table() const { return UseDictionary() ? m_dTags : m_hTags; }
    void ApplyChoice();

    Table m_dTags; // used while UseDictionary is on
    Table m_hTags; // used while it is off
    std::string m_language = REFERENCE;
};

} // namespace Zuv
