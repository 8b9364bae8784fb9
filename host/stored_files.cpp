/*
 * Finds stored files by binary search in the sorted table, decompresses them with Brotli into a
 * buffer of the recorded size, and picks a media type by extension.
 */
#include "host/stored_files.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace wt {

const StoredFile* findStoredFile(std::string_view path) {
    auto files = storedFiles();
    // lower_bound relies on the table being sorted by path.
    auto it = std::lower_bound(files.begin(), files.end(), path,
                               [](const StoredFile& file, std::string_view p) { return file.path < p; });
    return it != files.end() && it->path == path ? &*it : nullptr;
}

Result<std::string> readStoredFile(std::string_view path) {
    const StoredFile* file = findStoredFile(path);
    if (!file) return failure(ErrorCode::notFound, "not found");
    // The buffer is exactly the recorded size: longer output fails to decompress, shorter output
    // fails the size check.
    std::string bytes(file->size, '\0');
    std::size_t size = bytes.size();
    auto status = BrotliDecoderDecompress(file->compressed.size(), file->compressed.data(), &size,
                                          reinterpret_cast<uint8_t*>(bytes.data()));
    if (status != BROTLI_DECODER_RESULT_SUCCESS || size != file->size) {
        return failure(ErrorCode::dataLoss, "stored file is damaged");
    }
    return bytes;
}

std::string_view contentTypeFor(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".webp", "image/webp"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".json", "application/json"},
        {".woff2", "font/woff2"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    }};
    // Matching is by case-sensitive suffix in table order; "A.PNG" or an unknown extension gets
    // application/octet-stream.
    for (auto [extension, type] : types) {
        if (path.ends_with(extension)) return type;
    }
    return "application/octet-stream";
}

} // namespace wt
