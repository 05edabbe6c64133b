#pragma once
// An empty folder of its own for a test, removed with everything in it when
// the test ends, even where a test made a part of it read-only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sinevane::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path& Root() const { return root_; }
    // The path of `name` inside the folder, as the file functions take it.
    std::string Path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

// A fixture for tests that only need the folder.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.Root().empty()) << "no temporary folder"; }

    std::string Path(const std::string& name) const { return folder_.Path(name); }
    const std::filesystem::path& Dir() const { return folder_.Root(); }

    TempFolder folder_;
};

} // namespace sinevane::test
