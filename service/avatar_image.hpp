#pragma once
// Avatar uploads arrive as base64 data URLs; only PNG, JPEG and WebP pass, judged by their bytes,
// and at most 1 MiB. Pure.

#include "service/api_error.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wt::service {

inline constexpr std::size_t maxAvatarBytes = 1024 * 1024;

struct AvatarImage {
    std::string contentType; // image/png, image/jpeg or image/webp
    std::string bytes;
};

// Decodes "data:<type>;base64,<data>" and checks that the bytes are the declared kind of image.
ApiResult<AvatarImage> decodeAvatar(std::string_view dataUrl);

// The content type the bytes show, or nothing for anything but PNG, JPEG and WebP.
std::optional<std::string> sniffImageType(std::string_view bytes);

// Strict base64 (with padding); nothing when the text is not base64.
std::optional<std::string> decodeBase64(std::string_view text);

std::string encodeBase64(std::string_view bytes);

// Where the avatar with this key is served.
std::string avatarUrl(const std::string& publicOrigin, const std::string& key);

} // namespace wt::service
