// The application icons: icons/32x32.png (8-bit RGBA), icons/128x128.png,
// icons/128x128@2x.png, icons/icon.icns and icons/icon.ico.
#include "images.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace wt::art {
namespace {

// If the file cannot be read, this records a failure and returns empty bytes.
Bytes iconFile(const std::string& name) {
    const auto data = readFile(sourceDir() / "icons" / name);
    EXPECT_TRUE(data.has_value()) << "cannot read icons/" << name;
    return data.value_or(Bytes{});
}

// Checks one PNG: its header says width x height, 8 bits per channel, RGBA; it decodes; it is not blank.
void expectRgbaPng(const Bytes& data, std::uint32_t size, const std::string& what) {
    SCOPED_TRACE(what);
    const auto header = pngHeader(data);
    ASSERT_TRUE(header.has_value()) << "not a PNG";
    EXPECT_EQ(header->width, size);
    EXPECT_EQ(header->height, size);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colorType, 6) << "not truecolour with alpha";
    const auto image = decodePng(data);
    ASSERT_TRUE(image.has_value()) << "does not decode";
    // Four bytes per pixel: a 32 px image gives 32 x 32 x 4 = 4096.
    ASSERT_EQ(image->rgba.size(), std::size_t{size} * size * 4);
    int opaque = 0;
    // Starting at index 3 and stepping by 4 visits each pixel's alpha byte.
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) {
        opaque += image->rgba[i] == 255 ? 1 : 0;
    }
    // More than half the pixels must be fully opaque. For 32 px that means more than 512 of 1024.
    EXPECT_GT(opaque, static_cast<int>(size * size / 2)) << "mostly empty";
}

TEST(Icons, WindowIconIs32By32In8BitRgba) {
    const Bytes data = iconFile("32x32.png");
    expectRgbaPng(data, 32, "icons/32x32.png");
    const auto image = decodePng(data);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->rgba.size(), 4096u); // the 4096 bytes the window shell takes
}

TEST(Icons, BundlePngsHaveTheirSizes) {
    expectRgbaPng(iconFile("128x128.png"), 128, "icons/128x128.png");
    expectRgbaPng(iconFile("128x128@2x.png"), 256, "icons/128x128@2x.png");
}

// icns lengths are big-endian; the ico fields read by le32 and le16 are little-endian.
std::uint32_t be32(const Bytes& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           std::uint32_t{d[at + 3]};
}
std::uint32_t le32(const Bytes& d, std::size_t at) {
    return std::uint32_t{d[at]} | (std::uint32_t{d[at + 1]} << 8) | (std::uint32_t{d[at + 2]} << 16) |
           (std::uint32_t{d[at + 3]} << 24);
}
std::uint16_t le16(const Bytes& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

TEST(Icons, IcnsHoldsPngImagesForEveryMacSize) {
    const Bytes data = iconFile("icon.icns");
    ASSERT_GE(data.size(), 8u);
    // An icns file starts with the four-byte tag, followed by its total length.
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "icns");
    EXPECT_EQ(be32(data, 4), data.size()) << "declared length";

    // Entry types that carry PNG data, with their pixel sizes.
    const std::map<std::string, std::uint32_t> pixels = {
        {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
        {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}};
    std::set<std::string> seen;
    // Entries start after that 8-byte header. Each has a 4-byte type and a 4-byte length that
    // counts those 8 bytes too.
    std::size_t at = 8;
    while (at + 8 <= data.size()) {
        const std::string type(data.begin() + static_cast<long>(at),
                               data.begin() + static_cast<long>(at + 4));
        const std::uint32_t length = be32(data, at + 4);
        // A length below 8 could not cover the entry's own header, and adding it to at would never
        // reach the next entry.
        ASSERT_GE(length, 8u) << type;
        ASSERT_LE(at + length, data.size()) << type << " runs past the end";
        seen.insert(type);
        const auto known = pixels.find(type);
        if (known != pixels.end()) {
            const Bytes png(data.begin() + static_cast<long>(at + 8),
                            data.begin() + static_cast<long>(at + length));
            expectRgbaPng(png, known->second, "icns entry " + type);
        }
        // For example, an entry at 8 with length 1000 puts the next entry at 1008.
        at += length;
    }
    // The entries must fill the file exactly, with no bytes left over.
    EXPECT_EQ(at, data.size()) << "trailing bytes";
    // The icp4 to icp6 entries are checked when present, but only these eight are required.
    for (const char* type : {"ic07", "ic08", "ic09", "ic10", "ic11", "ic12", "ic13", "ic14"}) {
        EXPECT_TRUE(seen.count(type)) << "no " << type << " entry";
    }
}

TEST(Icons, IcoHoldsPngImagesFrom16To256) {
    const Bytes data = iconFile("icon.ico");
    ASSERT_GE(data.size(), 6u);
    // An ico file starts with a reserved 0, the type 1 for an icon, and the image count.
    EXPECT_EQ(le16(data, 0), 0);
    EXPECT_EQ(le16(data, 2), 1) << "not an icon resource";
    const int count = le16(data, 4);
    ASSERT_GE(count, 1);
    // Each image has a 16-byte directory entry after the 6-byte header.
    ASSERT_GE(data.size(), 6u + 16u * static_cast<std::size_t>(count));
    std::set<std::uint32_t> sizes;
    for (int i = 0; i < count; ++i) {
        const std::size_t e = 6 + 16 * static_cast<std::size_t>(i);
        // A size byte of 0 stands for 256 px.
        const std::uint32_t width = data[e] == 0 ? 256 : data[e];
        const std::uint32_t height = data[e + 1] == 0 ? 256 : data[e + 1];
        EXPECT_EQ(width, height);
        EXPECT_EQ(le16(data, e + 4), 1) << "planes";
        EXPECT_EQ(le16(data, e + 6), 32) << "bits per pixel";
        const std::uint32_t length = le32(data, e + 8);
        const std::uint32_t offset = le32(data, e + 12);
        // The sum is taken in std::size_t, so a large offset plus length cannot wrap around in 32
        // bits.
        ASSERT_LE(std::size_t{offset} + length, data.size()) << "image " << i << " runs past the end";
        const Bytes png(data.begin() + offset, data.begin() + offset + length);
        expectRgbaPng(png, width, "ico image " + std::to_string(width));
        sizes.insert(width);
    }
    // Other sizes may be present, but these four must be.
    for (std::uint32_t size : {16u, 32u, 48u, 256u}) {
        EXPECT_TRUE(sizes.count(size)) << "no " << size << " px image";
    }
}

} // namespace
} // namespace wt::art
