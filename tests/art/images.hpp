// Small helpers for the art tests: reading files and decoding WebP and PNG pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wt::art {

using Bytes = std::vector<std::uint8_t>;

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;          // the file itself declares an alpha channel
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes
    std::uint8_t alphaAt(int x, int y) const {
        return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
    }
};

// The first fields of a PNG's IHDR chunk.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0; // 6 is truecolour with alpha (RGBA)
};

// The repository's root folder (the folder holding assets/ and icons/).
std::filesystem::path sourceDir();

std::optional<Bytes> readFile(const std::filesystem::path& path);
std::optional<Image> decodeWebp(const Bytes& data);
std::optional<Image> decodePng(const Bytes& data);
std::optional<PngHeader> pngHeader(const Bytes& data);

} // namespace wt::art
