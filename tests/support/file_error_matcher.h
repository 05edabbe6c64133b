#pragma once
// EXPECT_THAT([&] { LoadSettingsFile(path); }, ThrowsFileError(path)): the call
// throws a FileError whose text contains the given part.

#include "core/file_io.h"

#include <gmock/gmock.h>

#include <string>

namespace sinevane::test {

inline auto ThrowsFileError(const std::string& part)
{
    return ::testing::ThrowsMessage<FileError>(::testing::HasSubstr(part));
}

} // namespace sinevane::test
