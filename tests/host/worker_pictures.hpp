#pragma once
// One worker picture of every trade, for the tests that serve them by name.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace wt {

struct WorkerPicture {
    std::string path;           // as stored: /assets/workers/<trade>/<name>, plain UTF-8
    std::filesystem::path file; // the source file
};

// The "working" picture of each trade folder under WAGETICK_WORKERS_DIR.
inline std::vector<WorkerPicture> onePictureOfEveryTrade() {
    std::vector<WorkerPicture> pictures;
    for (const auto& trade : std::filesystem::directory_iterator(WAGETICK_WORKERS_DIR)) {
        if (!trade.is_directory()) continue;
        const std::string name = "07-男-工作中.webp";
        pictures.push_back(
            {"/assets/workers/" + trade.path().filename().string() + "/" + name, trade.path() / name});
    }
    return pictures;
}

// Every byte outside unreserved ASCII and "/" as %XX, as browsers and WebKit send a non-ASCII name.
inline std::string percentEncoded(std::string_view path) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c < 0x80 && (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_')) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    return out;
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace wt
