/*
 * Gives each test its own new directory under the gtest temp dir, removed recursively when the
 * object is destroyed.
 */
#pragma once
// A fresh folder per test, removed with its contents afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace wt::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "wagetick-store-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in the buffer itself, so pattern then names the created
        // folder; failure is non-fatal.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    // Copies are deleted so only one object removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& name = "store.db") const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

} // namespace wt::testing
