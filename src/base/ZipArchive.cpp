#include "base/ZipArchive.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <random>

#include "base/FileIO.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

constexpr unsigned long kUtf8NameFlag = 1u << 11;

// Names without the UTF-8 flag were written by programs using the GBK code
// page. A byte that does not decode becomes U+FFFD, so a damaged name still
// yields a name (which the folder check below then judges).
std::string gbkNameToUtf8(const std::string& raw) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return raw;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

std::string entryNameToUtf8(const std::string& raw, unsigned long flags) {
    return (flags & kUtf8NameFlag) ? raw : gbkNameToUtf8(raw);
}

// The entry's path below `folder`, or empty when it would leave it.
fs::path safeTarget(const fs::path& folder, const std::string& utf8Name) {
    std::string name = utf8Name;
    std::replace(name.begin(), name.end(), '\\', '/');
    fs::path relative = fs::path(name).relative_path().lexically_normal();
    if (relative.empty() || relative.is_absolute() || name.starts_with("/")) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    return folder / relative;
}

bool readEntry(unzFile zip, std::string& bytes) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    bytes.clear();
    char buffer[1 << 16];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    bool ok = n == 0;
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // CRC mismatch shows here
    return ok;
}

std::string randomSuffix() {
    static std::mt19937 rng{std::random_device{}()};
    return std::to_string(rng());
}

zip_fileinfo infoFor(const fs::path& file) {
    zip_fileinfo info{};
    struct stat st {};
    std::time_t t = ::stat(file.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

ZipResult pack(const std::vector<std::pair<fs::path, std::string>>& entries, const fs::path& target) {
    ZipResult result;
    fs::path temp = target.parent_path() / ("." + target.filename().string() + ".qmtmp-" + randomSuffix());
    zipFile zip = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        result.error = "cannot create " + temp.string();
        return result;
    }
    bool ok = true;
    for (const auto& [file, name] : entries) {
        std::string bytes;
        if (!readFile(file, bytes)) {
            result.error = "cannot read " + file.string();
            ok = false;
            break;
        }
        zip_fileinfo info = infoFor(file);
        bool large = bytes.size() >= 0xFFFFFFFFull;
        if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                    0, 63 << 8 /* made by Unix */, kUtf8NameFlag, large ? 1 : 0) != ZIP_OK ||
            (!bytes.empty() && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK) ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            result.error = "cannot write " + name + " into " + target.string();
            ok = false;
            break;
        }
        result.files.push_back(file);
    }
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        result.error = "cannot finish " + target.string();
        ok = false;
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            result.error = "cannot replace " + target.string() + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) fs::remove(temp, ec);
    result.ok = ok;
    return result;
}

}  // namespace

ZipResult ZipArchive::extractAll(const fs::path& zipFile, const fs::path& folder) {
    ZipResult result;
    unzFile zip = unzOpen64(zipFile.c_str());
    if (!zip) {
        result.error = "not a ZIP archive: " + zipFile.string();
        return result;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char rawName[4096];
        if (unzGetCurrentFileInfo64(zip, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            result.error = "damaged entry in " + zipFile.string();
            break;
        }
        std::string name = entryNameToUtf8(rawName, info.flag);
        fs::path target = safeTarget(folder, name);
        if (target.empty()) {
            ok = false;
            result.error = "entry outside the target folder refused: " + name;
            break;
        }
        if (name.ends_with('/') || name.ends_with('\\')) {
            fs::create_directories(target, ec);
            continue;
        }
        std::string bytes;
        if (!readEntry(zip, bytes)) {
            ok = false;
            result.error = "cannot read " + name + " from " + zipFile.string();
            break;
        }
        fs::create_directories(target.parent_path(), ec);
        if (!writeFileAtomic(target, bytes, WriteOptions{.followSymlink = false})) {
            ok = false;
            result.error = "cannot write " + target.string();
            break;
        }
        result.files.push_back(target);
    }
    unzClose(zip);
    result.ok = ok;
    return result;
}

ZipResult ZipArchive::compressFolder(const fs::path& folder, const fs::path& zipFile) {
    std::vector<std::pair<fs::path, std::string>> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        entries.emplace_back(it->path(), it->path().lexically_relative(folder).generic_string());
    }
    if (ec) {
        ZipResult result;
        result.error = "cannot list " + folder.string() + ": " + ec.message();
        return result;
    }
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return pack(entries, zipFile);
}

ZipResult ZipArchive::compressFiles(const std::vector<fs::path>& files, const fs::path& zipFile) {
    std::vector<std::pair<fs::path, std::string>> entries;
    for (const fs::path& f : files) entries.emplace_back(f, f.filename().string());
    return pack(entries, zipFile);
}

}  // namespace qm
