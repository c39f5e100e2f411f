#include "progress/ZuvSaver.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/Paths.h"

#ifndef VORLIX_SAVE_PASSPHRASE
#error "VORLIX_SAVE_PASSPHRASE must be set by the build"
#endif
static_assert(sizeof(VORLIX_SAVE_PASSPHRASE) > 1, "the save pass phrase must not be empty");

namespace Zuv {

namespace {

constexpr size_t BLOCK = DES_BLOCK_SIZE;

// A decryption step failed; the message goes to the log, never the pass phrase.
struct EnvelopeError {
    const char* what;
};

ZuvSaver::IV RandomIV() {
    ZuvSaver::IV iv{};
    size_t got = 0;
    while (got < iv.size()) {
        ssize_t n = ::getrandom(iv.data() + got, iv.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("The system random source failed");
        }
        got += static_cast<size_t>(n);
    }
    return iv;
}

// PBKDF2-HMAC-SHA1 with the IV as salt; false when DES rejects the key as weak or semi-weak.
bool DeriveKey(std::string_view password, const uint8_t* salt, des_ctx& ctx) {
    uint8_t key[DES_KEY_SIZE];
    pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const uint8_t*>(password.data()), ZuvSaver::Iterations,
                     ZuvSaver::IV_SIZE, salt, sizeof key, key);
    const bool ok = des_set_key(&ctx, key) == 1;
    std::memset(key, 0, sizeof key);
    return ok;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict standard Base64: white space (space, tab, CR, LF) is skipped, anything else outside the
// alphabet fails, at most two '=' and only at the end, length a multiple of 4.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    size_t padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
        } else if (!IsBase64Char(c) || padding > 0) {
            throw EnvelopeError{"The input is not a valid Base-64 string."};
        }
        clean.push_back(c);
    }
    if (padding > 2 || clean.size() % 4 != 0) throw EnvelopeError{"The input is not a valid Base-64 string."};
    std::vector<uint8_t> out(BASE64_DECODE_LENGTH(clean.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t outLen = out.size();
    if (!base64_decode_update(&ctx, &outLen, out.data(), clean.size(), clean.data()) ||
        !base64_decode_final(&ctx))
        throw EnvelopeError{"The input is not a valid Base-64 string."};
    out.resize(outLen);
    return out;
}

std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

void DesEncrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecrypt(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// IV, then the cipher text of the PKCS#7-padded plain text, as Base64.
std::string Seal(std::string_view plainText, const des_ctx& ctx, const ZuvSaver::IV& iv) {
    const size_t pad = BLOCK - plainText.size() % BLOCK;
    std::vector<uint8_t> buffer(ZuvSaver::IV_SIZE + plainText.size() + pad);
    std::memcpy(buffer.data(), iv.data(), ZuvSaver::IV_SIZE);
    uint8_t* body = buffer.data() + ZuvSaver::IV_SIZE;
    if (!plainText.empty()) std::memcpy(body, plainText.data(), plainText.size());
    std::memset(body + plainText.size(), static_cast<int>(pad), pad);
    uint8_t chain[BLOCK];
    std::memcpy(chain, iv.data(), BLOCK); // cbc_encrypt advances the IV it is given
    cbc_encrypt(&ctx, DesEncrypt, BLOCK, chain, buffer.size() - ZuvSaver::IV_SIZE, body, body);
    return EncodeBase64(buffer);
}

std::string_view StripBom(std::string_view text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return text;
}

} // namespace

std::string ZuvSaver::Encrypt(std::optional<std::string_view> plainText,
                              std::optional<std::string_view> password) {
    if (!plainText) throw ArgumentNullError("PlainText NULL");
    if (!password || password->empty()) throw ArgumentNullError("password NULL");
    // A weak key is one draw in 2^52; draw another IV rather than write a file nobody could open.
    for (;;) {
        const IV iv = RandomIV();
        des_ctx ctx;
        if (DeriveKey(*password, iv.data(), ctx)) return Seal(*plainText, ctx, iv);
    }
}

std::string ZuvSaver::Encrypt(std::optional<std::string_view> plainText,
                              std::optional<std::string_view> password, const IV& iv) {
    if (!plainText) throw ArgumentNullError("PlainText NULL");
    if (!password || password->empty()) throw ArgumentNullError("password NULL");
    des_ctx ctx;
    if (!DeriveKey(*password, iv.data(), ctx))
        throw std::runtime_error("Specified key is a known weak key for DES");
    return Seal(*plainText, ctx, iv);
}

bool ZuvSaver::TryDecrypt(std::string_view cipherText, std::string_view password, std::string& plainText) {
    plainText.clear();
    if (cipherText.empty() || password.empty()) return false;
    try {
        std::vector<uint8_t> bytes = DecodeBase64(cipherText);
        if (bytes.size() < IV_SIZE) throw EnvelopeError{"The save file is too short to hold an IV."};
        const size_t bodyLen = bytes.size() - IV_SIZE;
        if (bodyLen == 0 || bodyLen % BLOCK != 0)
            throw EnvelopeError{"The input data is not a complete block."};
        des_ctx ctx;
        if (!DeriveKey(password, bytes.data(), ctx))
            throw EnvelopeError{"Specified key is a known weak key."};
        uint8_t chain[BLOCK];
        std::memcpy(chain, bytes.data(), BLOCK);
        uint8_t* body = bytes.data() + IV_SIZE;
        cbc_decrypt(&ctx, DesDecrypt, BLOCK, chain, bodyLen, body, body);
        const uint8_t pad = body[bodyLen - 1];
        bool padOk = pad >= 1 && pad <= BLOCK;
        for (size_t i = 0; padOk && i < pad; ++i)
            padOk = body[bodyLen - 1 - i] == pad;
        if (!padOk) throw EnvelopeError{"Padding is invalid and cannot be removed."};
        plainText.assign(reinterpret_cast<const char*>(body), bodyLen - pad);
        return true;
    } catch (const EnvelopeError& e) {
        platform::Log::Warning(e.what);
    } catch (const std::exception& e) {
        platform::Log::Warning(e.what());
    }
    plainText.clear();
    return false;
}

std::string ZuvSaver::FilePath(std::string_view extend) {
    std::string name = SAVE_FILE_NAME;
    name += extend;
    return platform::Files::Join(platform::Paths::PersistentDataPath(), name);
}

std::optional<std::string> ZuvSaver::KeepUnreadable(std::string_view extend, size_t keep) {
    const std::string path = FilePath(extend);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string dir = platform::Paths::PersistentDataPath();
    const std::string prefix = std::string(SAVE_FILE_NAME) + std::string(extend) + ".unreadable-";
    // Within one second the copies are numbered after every one already there, so names sort by age.
    std::string name = prefix + stamp;
    int last = 0;
    for (const std::string& other : platform::Files::List(dir, name + "*")) {
        last = std::max(last, 1);
        if (other.size() > name.size() + 1 && other[name.size()] == '-')
            last = std::max(last, std::atoi(other.c_str() + name.size() + 1));
    }
    if (last > 0) {
        char n[16];
        std::snprintf(n, sizeof n, "-%03d", last + 1);
        name += n;
    }
    const std::string aside = platform::Files::Join(dir, name);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    // The oldest copies go.
    auto copies = platform::Files::List(dir, prefix + "*");
    for (size_t i = 0; i + keep < copies.size(); ++i)
        platform::Files::Delete(platform::Files::Join(dir, copies[i]));
    return aside;
}

bool ZuvSaver::IsExists(std::string_view extend) {
    return platform::Files::Exists(FilePath(extend));
}

std::string_view ZuvSaver::PassPhrase() {
    return VORLIX_SAVE_PASSPHRASE;
}

bool ZuvSaver::SaveJson(const std::string& json, std::string_view extend) {
    try {
        if (!platform::Files::WriteAllText(FilePath(extend), Encrypt(json, PassPhrase()))) return false;
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
        return false;
    }
    m_bDirty = false;
    ++m_saveCount;
    return true;
}

std::optional<std::string> ZuvSaver::ReadPlainText(std::string_view extend) {
    const std::string path = FilePath(extend);
    if (!platform::Files::Exists(path)) {
        platform::Log::Info("First load game m_data!");
        return std::nullopt;
    }
    auto text = platform::Files::ReadAllText(path);
    if (!text) return std::nullopt;
    std::string plain;
    if (!TryDecrypt(StripBom(*text), PassPhrase(), plain)) return std::nullopt;
    return std::string(StripBom(plain));
}

} // namespace Zuv
