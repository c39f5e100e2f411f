#include "progress/ZuvSaver.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/pbkdf2.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

// The envelope alone (Base64, IV, DES-CBC, PBKDF2): no files, so the fuzz target can take it as it is.
namespace Zuv {

namespace {

constexpr size_t BLOCK = DES_BLOCK_SIZE;

// A decryption step failed; the message goes to the log, never the pass phrase.
struct EnvelopeError {
    const char* what;
};

ZuvSaver::IV RandomIV() {
    ZuvSaver::IV iv{};
    // getentropy fills up to 256 bytes in one call, on Linux and in the browser alike.
    if (::getentropy(iv.data(), iv.size()) != 0) throw std::runtime_error("The system random source failed");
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

} // namespace Zuv
