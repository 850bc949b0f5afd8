#include "backup/LiveBackupWriter.h"

#include "backup/LiveBackup.h"
#include "base/FileIO.h"

namespace qm {

LiveBackupWriter::LiveBackupWriter(std::filesystem::path file) : file_(std::move(file)) {
    thread_ = std::thread([this] { run(); });
}

LiveBackupWriter::~LiveBackupWriter() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LiveBackupWriter::submit(std::string_view utf8Text) {
    std::string buffer;
    {
        std::lock_guard lock(mutex_);
        buffer.swap(spare_);
    }
    // A buffer left from a much larger text goes, with its memory.
    if (buffer.capacity() > 2 * utf8Text.size() + (std::size_t{1} << 20)) buffer = std::string();
    LiveBackup::fillContent(buffer, utf8Text);
    {
        std::lock_guard lock(mutex_);
        if (waiting_) spare_ = std::move(*waiting_);  // replaced before it was written
        waiting_ = std::move(buffer);
    }
    wake_.notify_one();
}

void LiveBackupWriter::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !writing_; });
}

std::uint64_t LiveBackupWriter::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

void LiveBackupWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_) return;  // ending, nothing left to write
        std::string content = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        // A failure is not reported: the next change writes again.
        // The user's text, whatever file it came from: only the user may read it.
        writeFileAtomic(file_, content, WriteOptions{.followSymlink = false, .mode = 0600});
        lock.lock();
        if (content.capacity() > spare_.capacity()) spare_.swap(content);
        writing_ = false;
        ++writes_;
        idle_.notify_all();
    }
}

}  // namespace qm
