#pragma once
// The interface's files, compressed with Brotli at build time and linked into the program.
// The table is fixed at build time and safe to read from any thread.

#include "base/result.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace wt {

struct StoredFile {
    std::string_view path;
    std::span<const unsigned char> compressed;
    std::size_t size; // bytes after decompression
};

// Every stored file, sorted by path.
std::span<const StoredFile> storedFiles();

const StoredFile* findStoredFile(std::string_view path);

// The file's bytes as they were built; decompressed anew on every call. notFound for a path not
// in the table, dataLoss for a stored file that does not decompress to its size.
Result<std::string> readStoredFile(std::string_view path);

// The media type a file is served with, chosen by its extension.
std::string_view contentTypeFor(std::string_view path);

} // namespace wt
