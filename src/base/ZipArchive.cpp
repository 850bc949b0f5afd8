#include "base/ZipArchive.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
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

// Whether `expanded` bytes from `compressed` bytes stay inside the limits.
bool withinLimits(std::uint64_t expanded, std::uint64_t compressed, const ZipLimits& limits) {
    if (expanded > limits.maxExpanded) return false;
    return expanded <= limits.ratioFloor || expanded / std::max<std::uint64_t>(compressed, 1) <= limits.maxRatio;
}

enum class ReadOutcome { Ok, Failed, TooLarge };

// Reads the current entry; the limits are checked against what actually
// comes out, since the sizes in the headers can lie. `expandedSoFar` and
// `compressedSoFar` are the archive's totals before this entry.
ReadOutcome readEntry(unzFile zip, std::string& bytes, const ZipLimits& limits, std::uint64_t expandedSoFar,
                      std::uint64_t compressedSoFar) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return ReadOutcome::Failed;
    bytes.clear();
    char buffer[1 << 16];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(n));
        if (!withinLimits(expandedSoFar + bytes.size(), compressedSoFar, limits)) {
            unzCloseCurrentFile(zip);
            bytes.clear();
            return ReadOutcome::TooLarge;
        }
    }
    bool ok = n == 0;
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // CRC mismatch shows here
    return ok ? ReadOutcome::Ok : ReadOutcome::Failed;
}

// minizip takes at most 4 GiB - 1 per call.
bool writeAll(zipFile zip, std::string_view bytes) {
    constexpr size_t kPiece = size_t{1} << 30;
    while (!bytes.empty()) {
        const size_t n = std::min(kPiece, bytes.size());
        if (zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(n)) != ZIP_OK) return false;
        bytes.remove_prefix(n);
    }
    return true;
}

// Entries of 4 GiB or more need the zip64 extension to record their length.
int zip64For(std::uint64_t size) {
    return size >= 0xFFFFFFFFull ? 1 : 0;
}

// minizip writes through stdio and closes without syncing: the archive's
// bytes reach the disk here, before the rename makes them the target.
bool syncFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

fs::path tempBeside(const fs::path& target);

// Closes the archive written to `temp` and puts it in the target's place.
bool finish(zipFile zip, const fs::path& temp, const fs::path& target, bool ok, ZipResult& result) {
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        result.error = "cannot finish " + target.string();
        ok = false;
    }
    if (ok && !syncFile(temp)) {
        result.error = "cannot flush " + target.string();
        ok = false;
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, target, ec);
        if (ec) {
            result.error = "cannot replace " + target.string() + ": " + ec.message();
            ok = false;
        } else {
            syncFolder(target.parent_path());
        }
    }
    if (!ok) fs::remove(temp, ec);
    result.ok = ok;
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

fs::path tempBeside(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".qmtmp-" + randomSuffix());
}

ZipResult pack(const std::vector<std::pair<fs::path, std::string>>& entries, const fs::path& target,
               const ZipProgress& progress = {}) {
    ZipResult result;
    const auto goOn = [&](std::uint64_t done) {
        if (!progress || progress(done, entries.size())) return true;
        result.cancelled = true;
        result.error = "cancelled";
        return false;
    };
    if (!goOn(0)) return result;
    fs::path temp = tempBeside(target);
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
        if (zipOpenNewFileInZip4_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    63 << 8 /* made by Unix */, kUtf8NameFlag, zip64For(bytes.size())) != ZIP_OK ||
            !writeAll(zip, bytes) || zipCloseFileInZip(zip) != ZIP_OK) {
            result.error = "cannot write " + name + " into " + target.string();
            ok = false;
            break;
        }
        result.files.push_back(file);
        if (!goOn(result.files.size())) {
            ok = false;
            break;
        }
    }
    finish(zip, temp, target, ok, result);
    return result;
}

}  // namespace

ZipResult ZipArchive::extractAll(const fs::path& zipFile, const fs::path& folder, const ZipLimits& limits,
                                 const ZipProgress& progress) {
    ZipResult result;
    unzFile zip = unzOpen64(zipFile.c_str());
    if (!zip) {
        result.error = "not a ZIP archive: " + zipFile.string();
        return result;
    }
    unz_global_info64 global{};
    const std::uint64_t total = unzGetGlobalInfo64(zip, &global) == UNZ_OK ? global.number_entry : 0;
    std::uint64_t done = 0;
    const auto goOn = [&] {
        if (!progress || progress(std::min(done, total), total)) return true;
        result.cancelled = true;
        result.error = "cancelled";
        return false;
    };
    if (!goOn()) {
        unzClose(zip);
        return result;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    std::uint64_t expanded = 0, compressed = 0;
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
            ++done;
            if (!(ok = goOn())) break;
            continue;
        }
        // The declared sizes refuse a bomb before any byte is expanded.
        compressed += info.compressed_size;
        if (!withinLimits(expanded + info.uncompressed_size, compressed, limits)) {
            ok = false;
            result.limitExceeded = true;
            result.error = "entry " + name + " would expand past the limits";
            break;
        }
        std::string bytes;
        const ReadOutcome read = readEntry(zip, bytes, limits, expanded, compressed);
        if (read != ReadOutcome::Ok) {
            ok = false;
            result.limitExceeded = read == ReadOutcome::TooLarge;
            result.error = (read == ReadOutcome::TooLarge ? "entry expands past the limits: " : "cannot read ") + name +
                           " from " + zipFile.string();
            break;
        }
        expanded += bytes.size();
        fs::create_directories(target.parent_path(), ec);
        if (!writeFileAtomic(target, bytes, WriteOptions{.followSymlink = false})) {
            ok = false;
            result.error = "cannot write " + target.string();
            break;
        }
        result.files.push_back(target);
        result.names.push_back(name);
        ++done;
        if (!(ok = goOn())) break;
    }
    unzClose(zip);
    result.ok = ok;
    return result;
}

ZipResult ZipArchive::replaceEntry(const fs::path& source, const fs::path& target, const std::string& entryName,
                                   std::string_view bytes) {
    ZipResult result;
    unzFile in = unzOpen64(source.c_str());
    if (!in) {
        result.error = "not a ZIP archive: " + source.string();
        return result;
    }
    const fs::path temp = tempBeside(target);
    zipFile out = zipOpen64(temp.c_str(), APPEND_STATUS_CREATE);
    if (!out) {
        unzClose(in);
        result.error = "cannot create " + temp.string();
        return result;
    }
    bool ok = true, replaced = false;
    const auto writeNew = [&](const std::string& rawName, unsigned long flags, const zip_fileinfo& info) {
        return zipOpenNewFileInZip4_64(out, rawName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                       0, 63 << 8, flags & kUtf8NameFlag, zip64For(bytes.size())) == ZIP_OK &&
               writeAll(out, bytes) && zipCloseFileInZip(out) == ZIP_OK;
    };
    for (int rc = unzGoToFirstFile(in); ok && rc == UNZ_OK; rc = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        char rawName[4096];
        if (unzGetCurrentFileInfo64(in, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) != UNZ_OK ||
            (info.flag & 1) /* encrypted: cannot be carried over */) {
            ok = false;
            result.error = "cannot copy an entry of " + source.string();
            break;
        }
        zip_fileinfo fileInfo{};
        fileInfo.dosDate = info.dosDate;
        fileInfo.internal_fa = info.internal_fa;
        fileInfo.external_fa = info.external_fa;
        const std::string name = entryNameToUtf8(rawName, info.flag);
        if (!replaced && name == entryName) {
            replaced = true;
            zip_fileinfo now = infoFor({});
            now.internal_fa = info.internal_fa;
            now.external_fa = info.external_fa;
            ok = writeNew(rawName, info.flag, now);
            if (!ok) result.error = "cannot write " + name;
            continue;
        }
        // Every other entry goes over as it is stored, compressed bytes and
        // all, so nothing about it changes.
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) {
            ok = false;
            result.error = "cannot read " + name;
            break;
        }
        const int zip64 = zip64For(std::max(info.uncompressed_size, info.compressed_size));
        ok = zipOpenNewFileInZip4_64(out, rawName, &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                     -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, info.version,
                                     info.flag & kUtf8NameFlag, zip64) == ZIP_OK;
        char buffer[1 << 16];
        int n = 0;
        while (ok && (n = unzReadCurrentFile(in, buffer, sizeof buffer)) > 0)
            ok = zipWriteInFileInZip(out, buffer, static_cast<unsigned>(n)) == ZIP_OK;
        if (n < 0) ok = false;
        unzCloseCurrentFile(in);
        if (zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) != ZIP_OK) ok = false;
        if (!ok) result.error = "cannot copy " + name;
    }
    unzClose(in);
    if (ok && !replaced) {
        ok = writeNew(entryName, kUtf8NameFlag, infoFor({}));
        if (!ok) result.error = "cannot write " + entryName;
    }
    finish(out, temp, target, ok, result);
    return result;
}

ZipResult ZipArchive::compressFolder(const fs::path& folder, const fs::path& zipFile, const ZipProgress& progress) {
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
    return pack(entries, zipFile, progress);
}

ZipResult ZipArchive::compressFiles(const std::vector<fs::path>& files, const fs::path& zipFile) {
    std::vector<std::pair<fs::path, std::string>> entries;
    for (const fs::path& f : files) entries.emplace_back(f, f.filename().string());
    return pack(entries, zipFile);
}

}  // namespace qm
