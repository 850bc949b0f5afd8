#pragma once
// Random access to a file's bytes without reading it whole: an MP3 or a
// program can be hundreds of megabytes, and the readers need only a header,
// a tag or a few notes of it. The readers take this interface so that they
// run on bytes in memory as well (tests, the fuzzer).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qm::fileops {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Up to length bytes from offset; fewer (or none) past the end or on a
    // read error.
    virtual std::string read(std::uint64_t offset, std::size_t length) const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::string read(std::uint64_t offset, std::size_t length) const override;

private:
    std::string_view bytes_;
};

// A regular file opened for reading; anything else (a FIFO, a device, a
// folder) reads as empty, so that no reader ever waits on it.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const override { return size_; }
    std::string read(std::uint64_t offset, std::size_t length) const override;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace qm::fileops
