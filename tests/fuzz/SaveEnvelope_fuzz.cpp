// Feeds arbitrary text to what reads a save file: the envelope's decryption and the record's loader.
// For any input: decryption never throws and fails with an empty text, a record that loads writes back
// to the same record, and a sealed text always opens again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "progress/SaveData.h"
#include "progress/ZuvSaver.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
// The pass phrase of the independent vectors in tests/data, whose files seed the corpus.
constexpr std::string_view PASS = "abcdefghijk";
} // namespace

// The envelope logs why a text does not open; millions of such lines would only slow the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string plain;
    if (!Zuv::ZuvSaver::TryDecrypt(text, PASS, plain)) Require(plain.empty());

    // The record loader over raw text (what a decrypted file would hold), and over the decrypted text.
    for (std::string_view json : {text, std::string_view(plain)}) {
        auto record = Zuv::SaveData::FromJson(json);
        if (!record) continue;
        const std::string again = record->ToJson();
        auto back = Zuv::SaveData::FromJson(again);
        Require(back && *back == *record && back->ToJson() == again);
        record->ClampForRun(4, 4);
        Require(record->m_currentLevel >= 0 && record->m_currentLevel <= Zuv::SaveData::MAX_LEVEL);
        Require(record->m_diamond >= 0 && record->m_currentSkin >= 0 && record->m_currentSkin < 4);
    }

    // Sealing the input as a plain text always opens again to the same text.
    Zuv::ZuvSaver::IV iv{};
    for (size_t i = 0; i < iv.size() && i < size; ++i)
        iv[i] = data[i];
    std::string sealed;
    try {
        sealed = Zuv::ZuvSaver::Encrypt(text, PASS, iv);
    } catch (const std::runtime_error&) {
        return 0; // a weak key from this IV: the game draws another
    }
    std::string opened;
    Require(Zuv::ZuvSaver::TryDecrypt(sealed, PASS, opened) && opened == text);
    return 0;
}
