/*
 * Turns an uploaded data URL into checked image bytes. decodeAvatar splits off the declared type
 * and bounds the base64 text before decoding it. It then decodes the text strictly with
 * decodeBase64 and requires sniffImageType to agree with the declared type. encodeBase64 is the
 * inverse over the same alphabet, and avatarUrl builds the served address from an origin and a
 * key. No state is kept; every function depends only on its arguments.
 */
#include "service/avatar_image.hpp"

namespace wt::service {
namespace {

constexpr std::string_view base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A character's 6-bit value is its position in the alphabet; anything outside it, including '=',
// gives -1.
int valueOf(char c) {
    auto position = base64Alphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

} // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    // Only whole groups of four characters are accepted, so unpadded text fails. The empty text
    // decodes to an empty string.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Padding is recognized only in the final group: "xx==" gives 2 and "xxx=" gives 1. "xx=x"
        // gives 0, and its '=' then fails valueOf below, as does a '=' in any earlier group.
        int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        int quad[4];
        for (int k = 0; k < 4 - padding; ++k)
            if ((quad[k] = valueOf(text[i + static_cast<std::size_t>(k)])) < 0) return std::nullopt;
        // Padded positions count as zero so the shifts below still build a full 24-bit group.
        for (int k = 4 - padding; k < 4; ++k) quad[k] = 0;
        unsigned triple = (unsigned(quad[0]) << 18) | (unsigned(quad[1]) << 12) | (unsigned(quad[2]) << 6) |
                          unsigned(quad[3]);
        // Each group yields three bytes, minus one per padding character, so "TQ==" yields one
        // byte.
        bytes.push_back(static_cast<char>(triple >> 16));
        if (padding < 2) bytes.push_back(static_cast<char>((triple >> 8) & 0xff));
        if (padding < 1) bytes.push_back(static_cast<char>(triple & 0xff));
    }
    return bytes;
}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    // Four characters per started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        auto byte = [&](std::size_t k) {
            // Bytes past the end read as zero. Each byte is widened as unsigned so high bytes do
            // not sign-extend into the group.
            return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u;
        };
        unsigned triple = (byte(0) << 16) | (byte(1) << 8) | byte(2);
        text.push_back(base64Alphabet[(triple >> 18) & 63]);
        text.push_back(base64Alphabet[(triple >> 12) & 63]);
        // A group with only one or two real bytes ends in '=' where the missing bytes' characters
        // would go.
        text.push_back(i + 1 < bytes.size() ? base64Alphabet[(triple >> 6) & 63] : '=');
        text.push_back(i + 2 < bytes.size() ? base64Alphabet[triple & 63] : '=');
    }
    return text;
}

std::optional<std::string> sniffImageType(std::string_view bytes) {
    // substr clamps to the input, so input shorter than a signature simply fails to match.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
    if (bytes.size() >= 4 && bytes.substr(0, 3) == "\xff\xd8\xff") return "image/jpeg";
    if (bytes.size() >= 16 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP")
        return "image/webp";
    return std::nullopt;
}

ApiResult<AvatarImage> decodeAvatar(std::string_view dataUrl) {
    constexpr std::string_view dataPrefix = "data:";
    constexpr std::string_view base64Marker = ";base64,";
    // The declared type is everything between the "data:" prefix and the first ";base64," marker.
    auto marker = dataUrl.find(base64Marker);
    if (dataUrl.substr(0, dataPrefix.size()) != dataPrefix || marker == std::string_view::npos)
        return fail(ApiCode::invalidImage, "头像须为 base64 编码的图片（data URL）");
    std::string declared(dataUrl.substr(dataPrefix.size(), marker - dataPrefix.size()));
    // Normalizes this spelling so it can equal the "image/jpeg" that sniffing reports.
    if (declared == "image/jpg") declared = "image/jpeg";
    auto payload = dataUrl.substr(marker + base64Marker.size());
    // A 1 MiB image is at most (1048576 + 2) / 3 * 4 = 1398104 characters, so longer text is
    // refused without decoding. That bound still admits up to 1048578 bytes, which is why the size
    // is checked again after decoding.
    if (payload.size() > (maxAvatarBytes + 2) / 3 * 4)
        return fail(ApiCode::imageTooLarge, "头像不能超过 1 MB");
    auto bytes = decodeBase64(payload);
    if (!bytes) return fail(ApiCode::invalidImage, "头像数据不是有效的 base64");
    if (bytes->size() > maxAvatarBytes) return fail(ApiCode::imageTooLarge, "头像不能超过 1 MB");
    auto actual = sniffImageType(*bytes);
    // The declared type must equal the sniffed one, so any other format is refused, and so is a
    // PNG labeled as JPEG.
    if (!actual || *actual != declared) return fail(ApiCode::invalidImage, "头像须为 PNG、JPEG 或 WebP 图片");
    return AvatarImage{*actual, std::move(*bytes)};
}

std::string avatarUrl(const std::string& publicOrigin, const std::string& key) {
    // The key is appended as it stands, with no escaping.
    return publicOrigin + "/avatars/" + key;
}

} // namespace wt::service
