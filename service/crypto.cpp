/*
 * Wraps OpenSSL's random generator, SHA-256 and constant-time comparison behind string-returning
 * helpers. Random and digest output both pass through toHex. A generator or digest failure throws
 * std::runtime_error instead of returning a weaker value.
 */
#include "service/crypto.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace wt::service {
namespace {

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first, so the byte 0xa5 becomes "a5".
        hex.push_back(hexDigits[bytes[i] >> 4]);
        hex.push_back(hexDigits[bytes[i] & 15]);
    }
    return hex;
}

void fillRandom(unsigned char* bytes, std::size_t size) {
    // RAND_bytes returns 1 only on success; the size is narrowed to int for its signature.
    if (RAND_bytes(bytes, static_cast<int>(size)) != 1)
        throw std::runtime_error("the random generator failed");
}

} // namespace

std::string randomHex(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    fillRandom(bytes.data(), bytes.size());
    return toHex(bytes.data(), bytes.size());
}

// 32 bytes give 256 bits, written as 64 hex characters.
std::string newToken() { return randomHex(32); }

std::string newSmsCode() {
    // Rejection sampling keeps every code equally likely.
    constexpr std::uint32_t rejectionLimit = 4294000000u; // a multiple of 1 000 000 below 2^32
    std::uint32_t value = 0;
    do {
        fillRandom(reinterpret_cast<unsigned char*>(&value), sizeof value);
    } while (value >= rejectionLimit);
    std::string code = std::to_string(value % 1000000u);
    // Left-pads to six digits, so 4213 becomes "004213".
    return std::string(6 - code.size(), '0') + code;
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // EVP_Digest sets size, 32 for SHA-256, which gives 64 hex characters.
    return toHex(digest, size);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // Differing lengths return false at once; only the contents of equal-length texts are compared
    // in constant time.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace wt::service
