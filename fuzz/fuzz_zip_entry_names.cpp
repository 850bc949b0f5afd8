// Archives with any entry names (and contents): extraction never writes
// outside its folder, and replacing one entry keeps every other entry's
// name, bytes and place.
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
        char name[4096];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string bytes;
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            char buffer[4096];
            int n = 0;
            while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
            unzCloseCurrentFile(zip);
        }
        out.emplace_back(name, bytes);
    }
    unzClose(zip);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Lines alternate: entry name, entry content. Names keep any byte but NUL.
    std::vector<std::pair<std::string, std::string>> entries;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && entries.size() < 8) {
        const size_t nameEnd = std::min(rest.find('\n'), rest.size());
        std::string name(rest.substr(0, nameEnd));
        rest.remove_prefix(std::min(nameEnd + 1, rest.size()));
        const size_t bodyEnd = std::min(rest.find('\n'), rest.size());
        std::string body(rest.substr(0, bodyEnd));
        rest.remove_prefix(std::min(bodyEnd + 1, rest.size()));
        if (name.empty() || name.find('\0') != std::string::npos || name.size() > 1000) continue;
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
        if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) !=
            ZIP_OK)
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

    const auto before = storedEntries(zipPath);
    if (before.empty()) return 0;
    const std::string target = before.front().first;
    const qm::ZipResult replaced = qm::ZipArchive::replaceEntry(zipPath, copyPath, target, "replaced");
    if (!replaced.ok) return 0;
    const auto after = storedEntries(copyPath);
    if (after.size() != before.size()) __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i) {
        if (after[i].first != before[i].first) __builtin_trap();
        if (i > 0 && after[i].second != before[i].second) __builtin_trap();
    }
    return 0;
}
