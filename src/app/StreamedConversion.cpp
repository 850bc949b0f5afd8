#include "app/StreamedConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/PieceConversion.h"

namespace qm {
namespace {

// Bytes kept after a cut until the end of the file is read, so that a
// character or a mark-like sequence is never judged on half of it.
constexpr std::size_t kLookAhead = 4;

class ReadFd {
public:
    explicit ReadFd(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadFd(const ReadFd&) = delete;
    ReadFd& operator=(const ReadFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

enum class ReadStatus { More, End, Error };

// Appends up to `count` bytes.
ReadStatus appendBlock(int fd, std::string& buffer, std::size_t count) {
    const std::size_t start = buffer.size();
    buffer.resize(start + count);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data() + start, count);
        if (n < 0 && errno == EINTR) continue;
        buffer.resize(start + (n > 0 ? static_cast<std::size_t>(n) : 0));
        if (n < 0) return ReadStatus::Error;
        return n == 0 ? ReadStatus::End : ReadStatus::More;
    }
}

// A cut at or before `wanted` between characters whose remainder does not
// begin like a byte-order mark (TextCodec::convert would take it for one).
std::size_t pieceEnd(std::string_view buffer, std::size_t wanted, TextEncoding encoding) {
    std::size_t cut = characterBoundary(buffer, wanted, encoding);
    while (cut > 0 && TextCodec::stripBom(buffer.substr(cut)).size() != buffer.size() - cut)
        cut = characterBoundary(buffer, cut - 1, encoding);
    return cut;
}

}  // namespace

StreamedOutcome StreamedConversion::run(const std::filesystem::path& file) const {
    ReadFd fd(file);
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) < pieceSize || pieceSize < 2 * kLookAhead)
        return StreamedOutcome::Declined;

    std::string buffer;
    ReadStatus status = ReadStatus::More;
    while (status == ReadStatus::More && buffer.size() < pieceSize + kLookAhead)
        status = appendBlock(fd.get(), buffer, pieceSize + kLookAhead - buffer.size());
    if (status == ReadStatus::Error) return StreamedOutcome::Declined;
    // The first piece stands for the file; if the rest says otherwise, a
    // later piece fails and the whole-file path decides again.
    const TextEncoding source = from ? *from : TextCodec::detect(buffer, detectRule, status != ReadStatus::End);
    const std::string_view mark = byteOrderMark(to);

    bool declined = false;
    const WriteResult written = writeFileAtomic(file, [&](const WritePiece& write) {
        bool first = true;
        std::size_t wanted = pieceSize;
        for (;;) {
            while (status == ReadStatus::More && buffer.size() < wanted + kLookAhead)
                status = appendBlock(fd.get(), buffer, wanted + kLookAhead - buffer.size());
            if (status == ReadStatus::Error) {
                declined = true;
                return false;
            }
            if (buffer.empty()) return true;
            const bool atEnd = status == ReadStatus::End;
            std::size_t cut = atEnd && buffer.size() <= wanted
                                  ? buffer.size()
                                  : pieceEnd(buffer, std::min(wanted, buffer.size() - kLookAhead), source);
            if (cut == 0) {
                // No place to cut yet (one endless character run): take more.
                wanted *= 2;
                continue;
            }
            const std::string_view piece = std::string_view(buffer).substr(0, cut);
            ConvertResult converted = TextCodec::convert(piece, source, to, codePage, codePage, policy);
            std::string_view out = converted.bytes;
            if (!first && out.starts_with(mark)) out.remove_prefix(mark.size());
            const std::string_view body = first ? TextCodec::stripBom(out) : out;
            const bool clean = converted.ok && (source == to || converted.lossless());
            if (!clean || (!TextCodec::stripBom(piece).empty() && body.empty())) {
                declined = true;
                return false;
            }
            if (!write(out)) return false;
            buffer.erase(0, cut);
            first = false;
            wanted = pieceSize;
        }
    });
    if (declined) return StreamedOutcome::Declined;
    return written.ok ? StreamedOutcome::Written : StreamedOutcome::WriteFailed;
}

}  // namespace qm
