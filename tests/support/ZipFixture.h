#pragma once
// Archives written entry by entry in a given order, the way other tools
// write them, and the entry list of an archive as it is stored: fixtures for
// the tests of compressed documents, built without the code under test.

#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

struct ZipEntry {
    std::string name;  // a name ending in "/" is a folder entry
    std::string bytes;
};

// `utf8Names` sets the UTF-8 flag (bit 11) on every entry.
inline void writeZip(const std::filesystem::path& zipPath, const std::vector<ZipEntry>& entries,
                     bool utf8Names = true) {
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, 0, 0, utf8Names ? (1u << 11) : 0u, 0),
                  ZIP_OK);
        if (!bytes.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Every entry's stored name and expanded bytes, in archive order.
inline std::vector<ZipEntry> readZip(const std::filesystem::path& zipPath) {
    std::vector<ZipEntry> entries;
    unzFile zip = unzOpen64(zipPath.c_str());
    EXPECT_NE(zip, nullptr) << zipPath;
    if (!zip) return entries;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        // Names are read with their stored length: they may run to 65,535 bytes.
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
        std::string name(info.size_filename, '\0');
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0), UNZ_OK);
        ZipEntry entry{name, {}};
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        char buffer[1 << 14];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) entry.bytes.append(buffer, size_t(n));
        EXPECT_EQ(n, 0);
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << "CRC of " << name;
        entries.push_back(std::move(entry));
    }
    unzClose(zip);
    return entries;
}

inline bool operator==(const ZipEntry& a, const ZipEntry& b) {
    return a.name == b.name && a.bytes == b.bytes;
}

inline void PrintTo(const ZipEntry& e, std::ostream* os) {
    *os << e.name << " = \"" << e.bytes << "\"";
}

}  // namespace qm::test
