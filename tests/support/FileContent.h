#pragma once
// The bytes of a file, failing the test when it cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileIO.h"

namespace qm::test {

inline std::string contentOf(const std::filesystem::path& p) {
    std::string bytes;
    EXPECT_TRUE(readFile(p, bytes)) << p;
    return bytes;
}

}  // namespace qm::test
