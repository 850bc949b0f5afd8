/*
 * Unpacks ZIP archives into a folder, builds new ones, and rewrites one entry of an existing one,
 * all through minizip. Each extracted name is read as UTF-8 or converted from GBK, then checked to
 * stay inside the folder and fit the file system; entry counts and expanded sizes are held to the
 * given limits both before and while reading. New and rewritten archives are written into a
 * ScratchArchive and reach their target only through finish, and only when every step succeeded.
 * compressFolder and compressFiles turn their inputs into (file, entry name) pairs for pack. A
 * progress callback returning false cancels, which is recorded in the ZipResult.
 */
#include "base/ZipArchive.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <unordered_set>

#include "base/FileIO.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// Bit 11 of an entry's general-purpose flags, set when its name is UTF-8; the archives written
// here set it for their own entries.
constexpr unsigned long kUtf8NameFlag = 1u << 11;

// Names without the UTF-8 flag were written by programs using the GBK code
// page. A byte that does not decode becomes U+FFFD, so a damaged name still
// yields a name (which the folder check below then judges).
std::string gbkNameToUtf8(const std::string& raw) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    // When the converter cannot be opened, the raw bytes are handed back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return raw;
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // E2BIG only means the 256-byte buffer filled; what it holds is appended and the loop
        // continues where iconv stopped.
        const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr);
        // Any other failure (a rejected byte, or an incomplete sequence at the end) adds one
        // U+FFFD and skips one input byte, so the loop always advances.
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
    // Backslashes become slashes first, so "a\..\b" is judged as "a/../b".
    std::replace(name.begin(), name.end(), '\\', '/');
    // relative_path drops a leading root and lexically_normal folds inner steps: "a/../b" becomes
    // "b", while "a/../../x" becomes "../x" and is refused below.
    fs::path relative = fs::path(name).relative_path().lexically_normal();
    // A leading slash is refused outright, even though relative_path would have stripped it; an
    // empty name is refused too.
    if (relative.empty() || relative.is_absolute() || name.starts_with("/")) return {};
    for (const auto& part : relative)
        if (part == "..") return {};
    return folder / relative;
}

// Whether `expanded` bytes from `compressed` bytes stay inside the limits.
bool withinLimits(std::uint64_t expanded, std::uint64_t compressed, const ZipLimits& limits) {
    // A total above maxExpanded is always refused; up to ratioFloor any ratio passes.
    if (expanded > limits.maxExpanded) return false;
    // Above the floor, the integer ratio expanded/compressed must not pass maxRatio; 10,000,000
    // bytes from 1,000 gives 10,000, and a compressed size of 0 counts as 1.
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
    // Limits are checked after each 64 KiB chunk against the archive's running total, so an
    // overlong entry stops within one chunk of crossing them.
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<size_t>(n));
        if (!withinLimits(expandedSoFar + bytes.size(), compressedSoFar, limits)) {
            unzCloseCurrentFile(zip);
            bytes.clear();
            return ReadOutcome::TooLarge;
        }
    }
    // A read of 0 marks the entry's end; a negative value is a read error.
    bool ok = n == 0;
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // CRC mismatch shows here
    return ok ? ReadOutcome::Ok : ReadOutcome::Failed;
}

// minizip takes at most 4 GiB - 1 per call.
bool writeAll(zipFile zip, std::string_view bytes) {
    // Pieces of 1 GiB keep each call's length within the unsigned parameter; 2.5 GiB goes as 1, 1
    // and 0.5 GiB.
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
    // A size of exactly 0xFFFFFFFF also needs zip64, because that value in the 32-bit field is
    // what marks a zip64 record.
    return size >= 0xFFFFFFFFull ? 1 : 0;
}

// The current entry's header and its whole stored name, however long (the
// name field holds up to 65,535 bytes). A name ends at its first NUL, as
// the C string minizip hands out always did.
bool currentEntry(unzFile zip, unz_file_info64& info, std::string& rawName) {
    // The first call only fills `info`, giving the name's length; the second, with a buffer of
    // that size, fetches the name itself.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    rawName.assign(info.size_filename, '\0');
    // An empty stored name skips the second call and stays empty.
    if (!rawName.empty() &&
        unzGetCurrentFileInfo64(zip, &info, rawName.data(), rawName.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // With no NUL, find gives npos and min keeps the whole name.
    rawName.resize(std::min(rawName.find('\0'), rawName.size()));
    return true;
}

// Whether the file system can hold a file at `target` at all.
bool fitsFileSystem(const fs::path& target) {
    // PATH_MAX counts the terminating NUL, hence the >=; NAME_MAX limits each component
    // separately.
    if (target.native().size() >= PATH_MAX) return false;
    for (const fs::path& part : target)
        if (part.native().size() > NAME_MAX) return false;
    return true;
}

// Hands minizip the stream already opened in ScratchArchive::open, ignoring the name and mode, so
// the "archive" name given to zipOpen2_64 is never opened.
voidpf ZCALLBACK openGivenStream(voidpf opaque, const void*, int) {
    return opaque;
}

// minizip seeks back into what it has written, so an archive is made in an
// unnamed file first (no other user can see or swap it, and a killed run
// leaves nothing behind) and then goes to its place through the atomic
// writer, which keeps the old file's mode and owner and follows a link.
class ScratchArchive {
public:
    explicit ScratchArchive(const fs::path& nearTarget) {
        const fs::path folder = nearTarget.parent_path().empty() ? fs::path(".") : nearTarget.parent_path();
        // O_TMPFILE makes a file with no name in the target's folder, or in the current folder
        // when the target has no parent.
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            // File systems without unnamed files: the C library's unlinked one.
            if (FILE* f = std::tmpfile()) {
                // The descriptor is duplicated before fclose, so the unlinked file lives on as
                // long as fd_ refers to it; when both ways fail, fd_ stays -1.
                fd_ = ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0);
                std::fclose(f);
            }
        }
    }
    ~ScratchArchive() {
        if (fd_ >= 0) ::close(fd_);
    }
    ScratchArchive(const ScratchArchive&) = delete;
    ScratchArchive& operator=(const ScratchArchive&) = delete;

    // The archive to fill; nullptr when no scratch file could be made.
    zipFile open() {
        if (fd_ < 0) return nullptr;
        // minizip closes its stream with fclose at zipClose, so it gets a duplicate and fd_ stays
        // open for publish.
        const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        FILE* stream = copy >= 0 ? ::fdopen(copy, "w+b") : nullptr;
        if (!stream) {
            if (copy >= 0) ::close(copy);
            return nullptr;
        }
        zlib_filefunc64_def io{};
        fill_fopen64_filefunc(&io);
        io.zopen64_file = openGivenStream;
        io.opaque = stream;
        zipFile zip = zipOpen2_64("archive", APPEND_STATUS_CREATE, nullptr, &io);
        // When minizip refuses the stream, it is closed here, since nothing else owns it.
        if (!zip) std::fclose(stream);
        return zip;
    }

    // Copies the finished archive to `target`, piece by piece.
    WriteResult publish(const fs::path& target) const {
        return writeFileAtomic(target, [this](const WritePiece& write) {
            // pread at explicit offsets reads from the start whatever position the stream left, in
            // 1 MiB pieces; an interrupted read is retried, and 0 ends the copy.
            std::string buffer(std::size_t{1} << 20, '\0');
            off_t offset = 0;
            for (;;) {
                const ssize_t n = ::pread(fd_, buffer.data(), buffer.size(), offset);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return false;
                if (n == 0) return true;
                if (!write(std::string_view(buffer.data(), static_cast<size_t>(n)))) return false;
                offset += n;
            }
        });
    }

private:
    int fd_ = -1;
};

// Closes the archive and puts it in the target's place.
bool finish(zipFile zip, const ScratchArchive& scratch, const fs::path& target, bool ok, ZipResult& result) {
    // zipClose runs even after a failure to release the archive, but its error is recorded only
    // when nothing failed before, so the first error message stands.
    if (zipClose(zip, nullptr) != ZIP_OK && ok) {
        result.error = "cannot finish " + target.string();
        ok = false;
    }
    // Only a fully successful run is published; otherwise the scratch file goes with its
    // descriptor and the target is not touched.
    if (ok) {
        if (const WriteResult written = scratch.publish(target); !written) {
            result.error = "cannot replace " + target.string() + ": " + written.error;
            ok = false;
        }
    }
    result.ok = ok;
    return ok;
}

zip_fileinfo infoFor(const fs::path& file) {
    zip_fileinfo info{};
    struct stat st {};
    // Takes the file's modification time, or the current time when stat fails, as for the empty
    // path replaceEntry passes.
    std::time_t t = ::stat(file.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    // minizip's date wants the full year where std::tm counts from 1900; with dosDate left 0,
    // minizip takes the time from tmz_date.
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

ZipResult pack(const std::vector<std::pair<fs::path, std::string>>& entries, const fs::path& target,
               const ZipProgress& progress = {}) {
    ZipResult result;
    // progress gets (done, total) with total as the number of entries; false cancels the run and
    // fills in the error.
    const auto goOn = [&](std::uint64_t done) {
        if (!progress || progress(done, entries.size())) return true;
        result.cancelled = true;
        result.error = "cancelled";
        return false;
    };
    // Asked once before anything is created, so a cancel here leaves no scratch file.
    if (!goOn(0)) return result;
    ScratchArchive scratch(target);
    zipFile zip = scratch.open();
    if (!zip) {
        result.error = "cannot create a scratch file for " + target.string();
        return result;
    }
    bool ok = true;
    for (const auto& [file, name] : entries) {
        std::string bytes;
        // Each file is read whole into memory before its entry is opened, so zip64 can be chosen
        // from its known size.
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
        // files lists the entries written into the scratch archive; it reaches the target only if
        // finish publishes it.
        result.files.push_back(file);
        if (!goOn(result.files.size())) {
            ok = false;
            break;
        }
    }
    // Runs on failure and cancel too, so the archive is always closed.
    finish(zip, scratch, target, ok, result);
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
    // The count from the central directory, or 0 when it cannot be read, lets a stated excess be
    // refused before anything is created.
    const std::uint64_t total = unzGetGlobalInfo64(zip, &global) == UNZ_OK ? global.number_entry : 0;
    if (total > limits.maxEntries) {
        unzClose(zip);
        result.tooManyEntries = true;
        result.error = "more than " + std::to_string(limits.maxEntries) + " entries in " + zipFile.string();
        return result;
    }
    std::uint64_t done = 0;
    const auto goOn = [&] {
        // done is capped at total because the header's count can be lower than the entries
        // actually walked.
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
    // A failure here is not reported itself; the first write below then fails and stops the run.
    fs::create_directories(folder, ec);
    bool ok = true;
    std::uint64_t expanded = 0, compressed = 0, seen = 0;
    std::unordered_set<std::string> written;
    std::string rawName;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        // seen counts the entries actually walked, so a header understating its count is still
        // held to maxEntries.
        if (++seen > limits.maxEntries) {
            ok = false;
            result.tooManyEntries = true;
            result.error = "more than " + std::to_string(limits.maxEntries) + " entries in " + zipFile.string();
            break;
        }
        if (!currentEntry(zip, info, rawName)) {
            ok = false;
            result.error = "damaged entry in " + zipFile.string();
            break;
        }
        std::string name = entryNameToUtf8(rawName, info.flag);
        fs::path target = safeTarget(folder, name);
        // A refused name stops the whole extraction; files written before it stay in the folder.
        if (target.empty()) {
            ok = false;
            result.error = "entry outside the target folder refused: " + name;
            break;
        }
        if (!fitsFileSystem(target)) {
            ok = false;
            result.nameTooLong = true;
            result.error = "entry name too long for the file system: " + name.substr(0, 200);
            break;
        }
        // A name ending in a slash or backslash is a folder: it is created, counted and has no
        // bytes.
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
        // A second entry for a path already written is skipped and its name listed, so the first
        // one wins.
        if (written.contains(target.native())) {
            result.skipped.push_back(name);
            ++done;
            if (!(ok = goOn())) break;
            continue;
        }
        std::string bytes;
        // readEntry checks again against the bytes that actually come out, since the declared size
        // may be lower.
        const ReadOutcome read = readEntry(zip, bytes, limits, expanded, compressed);
        if (read != ReadOutcome::Ok) {
            ok = false;
            result.limitExceeded = read == ReadOutcome::TooLarge;
            result.error = (read == ReadOutcome::TooLarge ? "entry expands past the limits: " : "cannot read ") + name +
                           " from " + zipFile.string();
            break;
        }
        // The running total adds the real size, not the declared one.
        expanded += bytes.size();
        fs::create_directories(target.parent_path(), ec);
        // One flush for the whole archive, below, and no look for stale
        // temporaries per entry: both cost a second or more per thousand.
        if (!writeFileAtomic(target, bytes,
                             WriteOptions{.followSymlink = false, .flush = false, .removeStale = false})) {
            ok = false;
            result.error = "cannot write " + target.string();
            break;
        }
        written.insert(target.native());
        result.files.push_back(target);
        result.names.push_back(name);
        ++done;
        if (!(ok = goOn())) break;
    }
    unzClose(zip);
    // The single flush runs only when every step succeeded and at least one file was written.
    if (ok && !result.files.empty() && !flushFileSystem(folder)) {
        ok = false;
        result.error = "cannot flush " + folder.string();
    }
    result.ok = ok;
    return result;
}

ZipResult ZipArchive::replaceEntry(const fs::path& source, const fs::path& target, const std::string& entryName,
                                   std::string_view bytes) {
    ZipResult result;
    // The source is read to its end and closed before finish publishes, so target may name the
    // same file.
    unzFile in = unzOpen64(source.c_str());
    if (!in) {
        result.error = "not a ZIP archive: " + source.string();
        return result;
    }
    ScratchArchive scratch(target);
    zipFile out = scratch.open();
    if (!out) {
        unzClose(in);
        result.error = "cannot create a scratch file for " + target.string();
        return result;
    }
    bool ok = true, replaced = false;
    // Deflates `bytes` as a new entry, keeping the given raw name and carrying over only the UTF-8
    // bit of the old flags.
    const auto writeNew = [&](const std::string& rawName, unsigned long flags, const zip_fileinfo& info) {
        return zipOpenNewFileInZip4_64(out, rawName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                       0, 63 << 8, flags & kUtf8NameFlag, zip64For(bytes.size())) == ZIP_OK &&
               writeAll(out, bytes) && zipCloseFileInZip(out) == ZIP_OK;
    };
    std::string rawName;
    for (int rc = unzGoToFirstFile(in); ok && rc == UNZ_OK; rc = unzGoToNextFile(in)) {
        unz_file_info64 info{};
        // Bit 0 of the flags marks an encrypted entry.
        if (!currentEntry(in, info, rawName) || (info.flag & 1) /* encrypted: cannot be carried over */) {
            ok = false;
            result.error = "cannot copy an entry of " + source.string();
            break;
        }
        zip_fileinfo fileInfo{};
        fileInfo.dosDate = info.dosDate;
        fileInfo.internal_fa = info.internal_fa;
        fileInfo.external_fa = info.external_fa;
        const std::string name = entryNameToUtf8(rawName, info.flag);
        // Only the first entry with that name is replaced; later ones with the same name are
        // copied as they are.
        if (!replaced && name == entryName) {
            replaced = true;
            // The new entry takes the current time but keeps the old entry's attributes.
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
        // The last argument 1 opens the entry raw, giving its stored compressed bytes together
        // with its method and level.
        if (unzOpenCurrentFile2(in, &method, &level, 1) != UNZ_OK) {
            ok = false;
            result.error = "cannot read " + name;
            break;
        }
        // Either size may pass 4 GiB, so zip64 is chosen from the larger of the two.
        const int zip64 = zip64For(std::max(info.uncompressed_size, info.compressed_size));
        ok = zipOpenNewFileInZip4_64(out, rawName.c_str(), &fileInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                     -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, info.version,
                                     info.flag & kUtf8NameFlag, zip64) == ZIP_OK;
        char buffer[1 << 16];
        int n = 0;
        while (ok && (n = unzReadCurrentFile(in, buffer, sizeof buffer)) > 0)
            ok = zipWriteInFileInZip(out, buffer, static_cast<unsigned>(n)) == ZIP_OK;
        if (n < 0) ok = false;
        unzCloseCurrentFile(in);
        // Raw writing computes no CRC or size, so the ones from the source header are passed in.
        if (zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) != ZIP_OK) ok = false;
        if (!ok) result.error = "cannot copy " + name;
    }
    unzClose(in);
    // An entry not found is appended at the end, with a UTF-8 name and the current time.
    if (ok && !replaced) {
        ok = writeNew(entryName, kUtf8NameFlag, infoFor({}));
        if (!ok) result.error = "cannot write " + entryName;
    }
    finish(out, scratch, target, ok, result);
    return result;
}

ZipResult ZipArchive::compressFolder(const fs::path& folder, const fs::path& zipFile, const ZipProgress& progress) {
    std::vector<std::pair<fs::path, std::string>> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // is_regular_file follows links, so a link to a file is packed; folders get no entry, so
        // empty ones are not kept.
        if (!it->is_regular_file()) continue;
        // Entry names are relative to the folder, with '/' between parts.
        entries.emplace_back(it->path(), it->path().lexically_relative(folder).generic_string());
    }
    // Any listing error fails the whole call before an archive is started.
    if (ec) {
        ZipResult result;
        result.error = "cannot list " + folder.string() + ": " + ec.message();
        return result;
    }
    // Sorting by entry name gives the same entry order whatever order the directory listing
    // returned.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return pack(entries, zipFile, progress);
}

ZipResult ZipArchive::compressFiles(const std::vector<fs::path>& files, const fs::path& zipFile) {
    std::vector<std::pair<fs::path, std::string>> entries;
    // Only the file name is stored, so two files with the same name in different folders become
    // two entries of one name; no progress is reported here.
    for (const fs::path& f : files) entries.emplace_back(f, f.filename().string());
    return pack(entries, zipFile);
}

}  // namespace qm
