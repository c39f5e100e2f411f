/*
 * Draws random bytes from the kernel and hashes text with SHA-256, both written as lowercase hex,
 * two digits per byte.
 */
#include "server/Tokens.h"

#include <nettle/sha2.h>
#include <sys/random.h>

#include <vector>

namespace server {

namespace {
std::string Hex(const uint8_t* p, size_t n) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) out[2 * i] = DIGITS[p[i] >> 4], out[2 * i + 1] = DIGITS[p[i] & 15];
    return out;
}
} // namespace

std::string RandomHex(size_t bytes) {
    std::vector<uint8_t> buf(bytes);
    size_t got = 0;
    while (got < bytes) {
        // getrandom may hand over fewer bytes than asked, so the loop fills the rest from `got`
        // on. A failure returns an empty string instead of a shorter id, so callers must check for
        // it.
        const ssize_t n = ::getrandom(buf.data() + got, bytes - got, 0);
        if (n <= 0) return {};
        got += size_t(n);
    }
    return Hex(buf.data(), bytes);
}

std::string Sha256Hex(std::string_view text) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest);
}

} // namespace server
