/*
 * Loads test art from disk and turns it into plain data. readFile gives a file's raw bytes.
 * decodeWebp and decodePng turn those bytes into an Image of packed 8-bit RGBA rows. pngHeader
 * reads a PNG's size, bit depth and colour type from its first chunk without decoding any pixels.
 * Every function reports failure as an empty optional.
 */
#include "images.hpp"

#include <png.h>
#include <webp/decode.h>

#include <fstream>
#include <iterator>

namespace wt::art {

// The path is fixed at build time by a preprocessor definition, and nothing here checks that it
// exists.
std::filesystem::path sourceDir() { return std::filesystem::path(WAGETICK_SOURCE_DIR); }

// Only a file that cannot be opened gives nullopt; an empty file gives an empty Bytes.
std::optional<Bytes> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // The extra parentheses stop this line from parsing as a function declaration.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return data;
}

std::optional<Image> decodeWebp(const Bytes& data) {
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK) {
        return std::nullopt;
    }
    Image image;
    uint8_t* pixels = WebPDecodeRGBA(data.data(), data.size(), &image.width, &image.height);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    image.hasAlpha = features.has_alpha != 0;
    // WebPDecodeRGBA always yields four bytes per pixel, so the copy is width * height * 4 bytes
    // (65536 for 128 x 128), and the decoder's buffer is freed only after the copy.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    WebPFree(pixels);
    return image;
}

std::optional<Image> decodePng(const Bytes& data) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // This must be read before the next line overwrites format to ask for RGBA output, after which
    // format no longer tells whether the file had alpha.
    image.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<PngHeader> pngHeader(const Bytes& data) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes is the 8-byte signature plus the whole IHDR chunk (4 length + 4 type + 13 data + 4
    // CRC). Width is at 16, height at 20, bit depth at 24 and colour type at 25.
    if (data.size() < 33 || !std::equal(signature, signature + 8, data.begin()) ||
        std::string(data.begin() + 12, data.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    // Reads big-endian, so bytes 00 00 00 80 give 128.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
               (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    };
    return PngHeader{be32(16), be32(20), data[24], data[25]};
}

} // namespace wt::art
