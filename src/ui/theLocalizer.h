// The display texts by key, read once at start from the packaged "Text/Eng/Menu" tag document.
// Lives for the whole run of the app; pages (the message box's captions) look texts up by key.
#pragma once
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

    // Creates the "theLocalizer" object when none is live; its creation loads the table.
    static void Initialize();

    // The text stored under `sTag` (keys compare exactly), or the empty string.
    const std::string& GetText(std::string_view sTag) const;
    // Reads the lines directly in the root block of a text resource; false when the resource is
    // missing, does not parse, or holds no such line. With `preview` the entries go to m_tempList.
    bool Add(const std::string& sFileName, bool preview);
    // Stores one text; "\n" (backslash, n) becomes a line break; a later text replaces an earlier one.
    void AddText(const std::string& sTag, std::string sText);

    // Which of the two tables is written and read.
    static bool UseDictionary() { return m_bUseDictionary; }
    static void SetUseDictionary(bool on) { m_bUseDictionary = on; }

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
    Table& table() { return m_bUseDictionary ? m_dTags : m_hTags; }
    const Table& table() const { return m_bUseDictionary ? m_dTags : m_hTags; }

    static inline bool m_bUseDictionary = true;
    Table m_dTags; // used while UseDictionary is on
    Table m_hTags; // used while it is off
};

} // namespace Zuv
