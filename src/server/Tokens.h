// Secrets of the device accounts: random ids and bearer tokens from the kernel's generator, the hash
// that is all the store keeps of a token,.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// `bytes` random bytes as lowercase hex; empty when the kernel gave none.
std::string RandomHex(size_t bytes);
std::string Sha256Hex(std::string_view text);

} // namespace server
