#pragma once
// Random secrets and their hashes. Safe to call from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace wt::service {

// `count` bytes from the operating system's generator, as lowercase hexadecimal.
std::string randomHex(std::size_t count);

// A bearer token: 256 random bits.
std::string newToken();

// Six decimal digits, uniformly drawn.
std::string newSmsCode();

// SHA-256 of the text, as lowercase hexadecimal.
std::string sha256Hex(std::string_view text);

// Equality that takes the same time wherever the texts first differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace wt::service
