// Test support: a fresh temporary directory for one test, removed with what it holds.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Owns one directory made by mkdtemp under the system temporary path and removes it with its
// contents on destruction; copying is deleted so that only one object ever removes it.
class TempDir {
public:
    TempDir() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vex_test_XXXXXX";
        // mkdtemp fills the XXXXXX in place in the buffer; on failure path_ stays empty, the test
        // gets a non-fatal failure, and the destructor removes nothing.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "no temporary directory";
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
