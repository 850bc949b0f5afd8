// Archives with any entry names (and contents), stored with the UTF-8 flag
// or as GBK (the first input byte chooses): extraction never writes outside
// its folder, and replacing one entry keeps every other entry's name, bytes
// and place. Names run to the 65,535 bytes the field holds, past any fixed
// buffer.
//
// Input: one byte of flags, then lines alternating entry name and content.
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

const fs::path& sandbox() {
    static const fs::path dir = [] {
        char pattern[] = "/tmp/qm-fuzz-zip-XXXXXX";
        return fs::path(::mkdtemp(pattern));
    }();
    return dir;
}

std::vector<std::pair<std::string, std::string>> storedEntries(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> out;
    unzFile zip = unzOpen64(file.c_str());
    if (!zip) return out;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string bytes;
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            int n = 0;
            while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
            unzCloseCurrentFile(zip);
        }
        out.emplace_back(std::move(name), std::move(bytes));
    }
    unzClose(zip);
    return out;
}

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool utf8Flag = data[0] & 1;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty() && entries.size() < 8) {
        const size_t nameEnd = std::min(rest.find('\n'), rest.size());
        std::string name(rest.substr(0, nameEnd));
        rest.remove_prefix(std::min(nameEnd + 1, rest.size()));
        const size_t bodyEnd = std::min(rest.find('\n'), rest.size());
        std::string body(rest.substr(0, bodyEnd));
        rest.remove_prefix(std::min(bodyEnd + 1, rest.size()));
        if (name.empty() || name.find('\0') != std::string::npos || name.size() > 0xFFFF) continue;
        entries.emplace_back(std::move(name), std::move(body));
    }
    const fs::path box = sandbox();
    const fs::path zipPath = box / "in.zip", copyPath = box / "out.zip", folder = box / "out";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::remove(zipPath, ec);
    fs::remove(copyPath, ec);
    zipFile zip = zipOpen64(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return 0;
    for (const auto& [name, body] : entries) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                    utf8Flag ? (1u << 11) : 0u, 0) != ZIP_OK)
            continue;
        zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);

    const qm::ZipResult extracted = qm::ZipArchive::extractAll(zipPath, folder);
    for (const fs::path& file : extracted.files) {
        const fs::path relative = file.lexically_normal().lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..") __builtin_trap();
    }
    // Nothing but the archive and the folder may appear in the sandbox.
    for (const auto& entry : fs::directory_iterator(box))
        if (entry.path() != zipPath && entry.path() != folder) __builtin_trap();

    // replaceEntry takes the UTF-8 name extraction shows. A flagged name is
    // that already; a GBK one only when it is ASCII, so the target is the
    // first entry whose stored name is its own UTF-8 form.
    const auto before = storedEntries(zipPath);
    size_t target = 0;
    while (target < before.size() && !utf8Flag && !isAscii(before[target].first)) ++target;
    if (target == before.size()) return 0;
    const std::string targetName = before[target].first;
    const qm::ZipResult replaced = qm::ZipArchive::replaceEntry(zipPath, copyPath, targetName, "replaced");
    if (!replaced.ok) return 0;
    const auto after = storedEntries(copyPath);
    if (after.size() != before.size()) __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i) {
        if (after[i].first != before[i].first) __builtin_trap();
        if (i != target && after[i].second != before[i].second) __builtin_trap();
    }
    if (after[target].second != "replaced") __builtin_trap();
    return 0;
}
