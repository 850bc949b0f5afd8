/*
 * Reads byte ranges either from a string_view held in memory or from a file descriptor with pread,
 * so callers never load a whole file. FileSource opens the file once in its constructor and keeps
 * its descriptor and size until it is destroyed; each read clamps the range to that size.
 */
#include "fileops/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qm::fileops {

std::string MemorySource::read(std::uint64_t offset, std::size_t length) const {
    if (offset >= bytes_.size()) return {};
    return std::string(bytes_.substr(static_cast<std::size_t>(offset), length));
}

FileSource::FileSource(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat info {};
    // A FIFO, device or folder is closed at once and leaves fd_ at -1 and size_ at 0, so isOpen is
    // false and every read is empty.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::string FileSource::read(std::uint64_t offset, std::size_t length) const {
    if (fd_ < 0 || offset >= size_) return {};
    if (length > size_ - offset) length = static_cast<std::size_t>(size_ - offset);
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        // EINTR retries the same range; zero or any other error ends the loop, and the string is
        // cut to what arrived.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

}  // namespace qm::fileops
