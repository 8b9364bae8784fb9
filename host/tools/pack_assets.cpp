// Build step: compresses every file under the given folders, and the given single files, with
// Brotli and writes them as a C++ table of (path, compressed bytes, size) sorted by path, linked
// into the program. The table is rewritten only when its text changes.
//
// usage: pack_assets OUTPUT.cpp SOURCE=URLPATH [SOURCE=URLPATH ...]
//   a folder's files are stored under URLPATH/, a single file at URLPATH itself

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One input file as it will be stored: path is the key written into the table, bytes are the
// uncompressed contents.
struct Entry {
    std::string path;
    std::string bytes;
};

// Reads the whole file as raw bytes, and binary mode keeps line endings exactly as on disk.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compresses at the highest quality in generic mode. The buffer starts at the encoder's worst-case
// bound for this input length, BrotliEncoderCompress writes the real length back into size, and
// out is then shrunk to it.
std::string compress(const std::string& bytes) {
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

// Turns a path into a C++ string literal. Quotes and backslashes get a backslash, and control and
// non-ASCII bytes become three-digit octal escapes, which cannot swallow a following digit because
// an octal escape ends after three digits. For example, byte 0xC3 becomes \303.
std::string cppString(const std::string& path) {
    std::string out = "\"";
    for (unsigned char c : path) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\%03o", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: pack_assets OUTPUT.cpp SOURCE=URLPATH [SOURCE=URLPATH ...]\n";
        return 2;
    }
    std::vector<Entry> entries;
    // argv[1] is the output and every argument from index 2 on is a source, split at its first
    // '='.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "pack_assets: expected SOURCE=URLPATH, got " << arg << "\n";
            return 2;
        }
        fs::path root = arg.substr(0, eq);
        std::string prefix = arg.substr(eq + 1);
        if (fs::is_regular_file(root)) {
            entries.push_back({prefix, readFile(root)});
            continue;
        }
        // A SOURCE that is neither a regular file nor a folder is skipped without a message.
        if (!fs::is_directory(root)) continue;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file()) continue;
            // The stored path is the prefix, a slash and the path below the root with forward
            // slashes. For example, root assets, prefix /ui and file assets/js/app.js give
            // /ui/js/app.js.
            std::string relative = fs::relative(item.path(), root).generic_string();
            entries.push_back({prefix + "/" + relative, readFile(item.path())});
        }
    }
    // Sorting puts equal paths next to each other, so adjacent_find catches any duplicate. It also
    // fixes the order of both the data arrays and the table rows.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
    auto same = std::adjacent_find(entries.begin(), entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.path == b.path; });
    if (same != entries.end()) {
        std::cerr << "pack_assets: two files for " << same->path << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated at build time by pack_assets from the built interface; not edited by hand.\n"
        << "#include \"host/stored_files.hpp\"\n\nnamespace wt {\nnamespace {\n\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string packed = compress(entries[i].bytes);
        // Each entry gets its own array fileData<i>, numbered in sorted order so the table row
        // with the same i can name it, written 24 bytes to a line.
        out << "const unsigned char fileData" << i << "[] = {";
        for (std::size_t j = 0; j < packed.size(); ++j) {
            if (j % 24 == 0) out << "\n";
            out << static_cast<unsigned>(static_cast<unsigned char>(packed[j])) << ",";
        }
        out << "\n};\n\n";
    }
    out << "const StoredFile files[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Each row holds the escaped path, the compressed array with its length in bytes, and the
        // uncompressed size taken from the original bytes.
        out << "    {" << cppString(entries[i].path) << ", {fileData" << i << ", sizeof fileData" << i
            << "}, " << entries[i].bytes.size() << "},\n";
    }
    out << "};\n\n} // namespace\n\nstd::span<const StoredFile> storedFiles() { return files; }\n\n} // "
           "namespace wt\n";

    std::string text = out.str();
    // Writing only when the text differs leaves the output's modification time alone, so anything
    // built from it need not be rebuilt.
    if (fs::exists(argv[1]) && readFile(argv[1]) == text) return 0;
    std::ofstream(argv[1], std::ios::binary) << text;
    return 0;
}
