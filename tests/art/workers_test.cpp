// The 120 worker illustrations: one per trade, gender and state, at
// assets/workers/{jobType}/{id}-{gender}-{name}.webp, 128 x 128 WebP with a transparent background.
#include "images.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace wt::art {
namespace {

namespace fs = std::filesystem;

// These are the folder names under assets/workers.
const std::array<const char*, 6> allTrades = {"office",   "catering", "construction",
                                              "delivery", "sales",    "transport"};
// These strings go into the file name as they stand; the instantiation below gives each an ASCII
// label.
const std::array<const char*, 2> allGenders = {"男", "女"};
// The id is the two-digit prefix of the file name and name is the text after the gender. The tests
// below use each state's index in allStates to name the files of a failing pair.
struct State {
    const char* id;
    const char* name;
};
// Six trades times two genders times ten states gives the 120 files that the set test expects.
const std::array<State, 10> allStates = {{{"01", "精神满满"},
                                          {"02", "努力工作"},
                                          {"03", "摸鱼"},
                                          {"04", "吃饭"},
                                          {"05", "休息"},
                                          {"06", "困"},
                                          {"07", "工作中"},
                                          {"08", "等下班"},
                                          {"09", "满身疲惫"},
                                          {"10", "下班了开心"}}};

// Every check that indexes rgba directly assumes this width and height.
constexpr int pictureSize = 128;
// The set is about 750 KB in all; the generator must not let it grow past that.
constexpr std::uintmax_t budgetBytes = 750 * 1024;

// For example, trade "office" and state "01" give "assets/workers/office/01-<gender>-<name>.webp".
// The result is used both as a key compared with directory listings and as a path joined onto
// sourceDir().
std::string relPath(const std::string& trade, const std::string& gender, const State& s) {
    return "assets/workers/" + trade + "/" + s.id + "-" + gender + "-" + s.name + ".webp";
}

// The expected set is built from the tables and the found set from disk, and each is checked
// against the other, so missing and extra files are both reported.
TEST(WorkerSet, HoldsExactlyTheHundredAndTwentyPictures) {
    std::set<std::string> expected;
    for (const char* trade : allTrades) {
        for (const char* gender : allGenders) {
            for (const State& s : allStates) {
                expected.insert(relPath(trade, gender, s));
            }
        }
    }
    // A duplicate entry in a table would collapse in the set, and this count would catch it.
    ASSERT_EQ(expected.size(), 120u);

    std::set<std::string> found;
    const fs::path root = sourceDir() / "assets/workers";
    // This is asserted first because recursive_directory_iterator throws when the directory does
    // not exist.
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // relative() plus generic_string() gives forward slashes on every platform, so the
            // keys match relPath's form. Directories are skipped by the regular-file check.
            found.insert("assets/workers/" + fs::relative(entry.path(), root).generic_string());
        }
    }
    for (const std::string& path : expected) {
        EXPECT_TRUE(found.count(path)) << "missing " << path;
    }
    for (const std::string& path : found) {
        EXPECT_TRUE(expected.count(path)) << "unexpected file " << path;
    }
}

// The error_code overload of file_size turns a missing file into a failed ASSERT naming the path
// instead of an exception. The limit is 750 * 1024 = 768000 bytes.
TEST(WorkerSet, StaysWithinItsSizeBudget) {
    std::uintmax_t total = 0;
    for (const char* trade : allTrades) {
        for (const char* gender : allGenders) {
            for (const State& s : allStates) {
                std::error_code ec;
                const auto size = fs::file_size(sourceDir() / relPath(trade, gender, s), ec);
                ASSERT_FALSE(ec) << relPath(trade, gender, s);
                total += size;
            }
        }
    }
    EXPECT_LE(total, budgetBytes);
}

// One trade and one gender: the ten states.
struct Figure {
    const char* trade;
    const char* gender;
    const char* label; // ASCII, for the test's name
};

// gtest calls this to print a parameter, so failure messages show the label rather than the raw
// bytes of the fields.
void PrintTo(const Figure& figure, std::ostream* out) { *out << figure.label; }

// Each instance covers one trade and gender. path() turns a state into that figure's file path.
class WorkerFigure : public ::testing::TestWithParam<Figure> {
  protected:
    std::string path(const State& s) const { return relPath(GetParam().trade, GetParam().gender, s); }
};

// SCOPED_TRACE tags every failure inside the loop with the file it concerns.
TEST_P(WorkerFigure, EveryStateIsA128SquareWebpWithATransparentBackground) {
    for (const State& s : allStates) {
        SCOPED_TRACE(path(s));
        const auto data = readFile(sourceDir() / path(s));
        ASSERT_TRUE(data.has_value()) << "cannot read";
        const auto image = decodeWebp(*data);
        ASSERT_TRUE(image.has_value()) << "does not decode as WebP";
        EXPECT_EQ(image->width, pictureSize);
        EXPECT_EQ(image->height, pictureSize);
        EXPECT_TRUE(image->hasAlpha) << "no alpha channel";
        // The corner and coverage checks below index rgba as 128 x 128, so a wrongly sized picture
        // is skipped after its size failures are recorded, rather than read out of bounds.
        if (image->width != pictureSize || image->height != pictureSize) {
            continue;
        }
        // A 3 x 3 block in each corner is fully transparent.
        for (int cx : {0, pictureSize - 3}) {
            for (int cy : {0, pictureSize - 3}) {
                for (int dx = 0; dx < 3; ++dx) {
                    for (int dy = 0; dy < 3; ++dy) {
                        EXPECT_EQ(image->alphaAt(cx + dx, cy + dy), 0)
                            << "corner pixel " << cx + dx << "," << cy + dy << " is not transparent";
                    }
                }
            }
        }
        // There is a figure on it, and background round it.
        int opaque = 0;
        for (int y = 0; y < pictureSize; ++y) {
            for (int x = 0; x < pictureSize; ++x) {
                // A pixel counts as drawn when its alpha is at least half of 255.
                opaque += image->alphaAt(x, y) >= 128 ? 1 : 0;
            }
        }
        // Of 16384 pixels, more than 4096 must be drawn and fewer than 14745 (the integer result
        // of 147456 / 10).
        EXPECT_GT(opaque, pictureSize * pictureSize / 4) << "too little drawn";
        EXPECT_LT(opaque, pictureSize * pictureSize * 9 / 10) << "too little background";
    }
}

// Count of pixels that visibly differ between two pictures of the same size.
int differingPixels(const Image& a, const Image& b) {
    // This loop runs over a's buffer, so b must be at least as large. The callers ensure this by
    // asserting the same size first.
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        const int alphaA = a.rgba[i + 3];
        const int alphaB = b.rgba[i + 3];
        int diff = std::abs(alphaA - alphaB);
        // When both pixels are fully transparent their colours are hidden, so only the alpha
        // difference (0) counts.
        if (alphaA > 0 || alphaB > 0) {
            for (int c = 0; c < 3; ++c) {
                // compare the colours as shown over a background (premultiplied)
                diff = std::max(diff, std::abs(a.rgba[i + c] * alphaA - b.rgba[i + c] * alphaB) / 255);
            }
        }
        count += diff > 32 ? 1 : 0;
    }
    return count;
}

// All ten pictures are loaded with ASSERTs on their size before any comparison, because
// differingPixels requires equal sizes. The ten states make 45 pairs.
TEST_P(WorkerFigure, NoTwoStatesLookAlike) {
    std::vector<Image> images;
    for (const State& s : allStates) {
        const auto data = readFile(sourceDir() / path(s));
        ASSERT_TRUE(data.has_value()) << path(s);
        const auto image = decodeWebp(*data);
        ASSERT_TRUE(image.has_value()) << path(s);
        ASSERT_EQ(image->width, pictureSize) << path(s);
        ASSERT_EQ(image->height, pictureSize) << path(s);
        // Pictures are pushed in allStates order, so images[i] belongs to allStates[i] in the
        // messages below.
        images.push_back(*image);
    }
    // Not merely different bytes: at least 2% of the pixels differ visibly between any two states.
    const int minimum = pictureSize * pictureSize / 50;
    for (std::size_t i = 0; i < images.size(); ++i) {
        for (std::size_t j = i + 1; j < images.size(); ++j) {
            // Byte inequality alone is weaker than the visible-difference check that follows; both
            // are required.
            EXPECT_NE(images[i].rgba, images[j].rgba) << path(allStates[i]) << " and " << path(allStates[j]);
            EXPECT_GE(differingPixels(images[i], images[j]), minimum)
                << path(allStates[i]) << " and " << path(allStates[j]) << " look nearly the same";
        }
    }
}

// The picture as the clock page shows it: 104 px square, each pixel the area average of the
// 128 px picture over the page's light background.
constexpr int displaySize = 104;
// Each output pixel covers a source square of side 128 / 104 ≈ 1.2308 and takes the area-weighted
// mean of the source pixels it overlaps. Each source pixel is first blended with the background by
// its alpha. For output x = 0 the span is 0..1.2308, so source column 0 weighs 1 and column 1
// weighs 0.2308.
std::vector<int> atDisplaySize(const Image& image) {
    const double scale = static_cast<double>(pictureSize) / displaySize;
    const int background[3] = {0xf7, 0xf3, 0xec};
    std::vector<int> rgb(static_cast<std::size_t>(displaySize) * displaySize * 3);
    for (int y = 0; y < displaySize; ++y) {
        for (int x = 0; x < displaySize; ++x) {
            double sum[3] = {0, 0, 0};
            double area = 0;
            const double x0 = x * scale, x1 = (x + 1) * scale, y0 = y * scale, y1 = (y + 1) * scale;
            // The sy < pictureSize bound keeps the last row from reading past the picture if
            // floating-point error pushes y1 just above 128. The same holds for sx below.
            for (int sy = static_cast<int>(y0); sy < y1 && sy < pictureSize; ++sy) {
                const double h = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < x1 && sx < pictureSize; ++sx) {
                    const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) * h;
                    const std::size_t i = (static_cast<std::size_t>(sy) * pictureSize + sx) * 4;
                    const double alpha = image.rgba[i + 3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * (image.rgba[i + c] * alpha + background[c] * (1 - alpha));
                    area += w;
                }
            }
            // Dividing by the summed area rather than scale squared keeps edge pixels correct, and
            // adding 0.5 rounds to the nearest integer.
            for (int c = 0; c < 3; ++c) {
                rgb[(static_cast<std::size_t>(y) * displaySize + x) * 3 + c] =
                    static_cast<int>(sum[c] / area + 0.5);
            }
        }
    }
    return rgb;
}

// Share of the shown pixels, in percent, whose colour differs visibly between two pictures.
double differingShareShown(const std::vector<int>& a, const std::vector<int>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(a[i + c] - b[i + c]));
        // A pixel counts when any channel moves by more than 48, so a 650-pixel difference is 650
        // / 10816 ≈ 6.01%.
        count += diff > 48 ? 1 : 0;
    }
    return 100.0 * count / (displaySize * displaySize);
}

TEST_P(WorkerFigure, StatesReadApartAtTheDisplaySize) {
    std::vector<std::vector<int>> shown;
    for (const State& s : allStates) {
        const auto data = readFile(sourceDir() / path(s));
        ASSERT_TRUE(data.has_value()) << path(s);
        const auto image = decodeWebp(*data);
        ASSERT_TRUE(image.has_value()) << path(s);
        // atDisplaySize indexes the buffer as 128 x 128, so its size (65536 bytes) is asserted
        // first.
        ASSERT_EQ(image->rgba.size(), std::size_t{pictureSize} * pictureSize * 4) << path(s);
        shown.push_back(atDisplaySize(*image));
    }
    // At least 6% of the shown pixels differ between any two states. A state that only changes the
    // face (02 and 07 sharing one pose, about 4%) does not read apart at this size.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_GE(differingShareShown(shown[i], shown[j]), 6.0)
                << path(allStates[i]) << " and " << path(allStates[j]) << " read alike at " << displaySize
                << " px";
        }
    }
}

// This is a plain test rather than a WorkerFigure one because it compares across parameters. Each
// state gives 12 figures, so 66 pairs are held to the same 327-pixel threshold.
TEST(WorkerSet, EveryTradeAndGenderHasItsOwnLook) {
    // For each state, the twelve figures (six trades, two genders) all differ visibly.
    for (const State& s : allStates) {
        std::vector<std::pair<std::string, Image>> figures;
        for (const char* trade : allTrades) {
            for (const char* gender : allGenders) {
                const std::string rel = relPath(trade, gender, s);
                const auto data = readFile(sourceDir() / rel);
                ASSERT_TRUE(data.has_value()) << rel;
                const auto image = decodeWebp(*data);
                ASSERT_TRUE(image.has_value()) << rel;
                ASSERT_EQ(image->rgba.size(), std::size_t{pictureSize} * pictureSize * 4) << rel;
                // Each picture is stored with its path so a failing pair can be named.
                figures.emplace_back(rel, *image);
            }
        }
        for (std::size_t i = 0; i < figures.size(); ++i) {
            for (std::size_t j = i + 1; j < figures.size(); ++j) {
                EXPECT_GE(differingPixels(figures[i].second, figures[j].second),
                          pictureSize * pictureSize / 50)
                    << figures[i].first << " and " << figures[j].first << " look nearly the same";
            }
        }
    }
}

// The name generator uses each label as the test-name suffix, so the twelve labels must differ and
// contain only characters that gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    AllTrades, WorkerFigure,
    ::testing::Values(Figure{"office", "男", "office_male"}, Figure{"office", "女", "office_female"},
                      Figure{"catering", "男", "catering_male"}, Figure{"catering", "女", "catering_female"},
                      Figure{"construction", "男", "construction_male"},
                      Figure{"construction", "女", "construction_female"},
                      Figure{"delivery", "男", "delivery_male"}, Figure{"delivery", "女", "delivery_female"},
                      Figure{"sales", "男", "sales_male"}, Figure{"sales", "女", "sales_female"},
                      Figure{"transport", "男", "transport_male"},
                      Figure{"transport", "女", "transport_female"}),
    [](const ::testing::TestParamInfo<Figure>& p) { return std::string(p.param.label); });

} // namespace
} // namespace wt::art
