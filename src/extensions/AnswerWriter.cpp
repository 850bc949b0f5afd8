#include "extensions/AnswerWriter.h"

#include <unistd.h>

#include <algorithm>

#include "base/FileIO.h"
#include "extensions/ExchangeFolder.h"

namespace qm {

AnswerWriter::AnswerWriter() : thread_([this] { run(); }) {}

AnswerWriter::~AnswerWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AnswerWriter::write(std::filesystem::path target, std::string bytes) {
    enqueue(Job{std::move(target), std::move(bytes), -1});
}

void AnswerWriter::copy(std::filesystem::path target, int sourceFd) {
    enqueue(Job{std::move(target), {}, sourceFd});
}

void AnswerWriter::enqueue(Job job) {
    {
        std::lock_guard lock(mutex_);
        // Markers come with every keystroke; one empty file still waiting
        // to be written stands for any number of identical ones.
        bool duplicate =
            job.sourceFd < 0 && job.bytes.empty() && std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& queued) {
                return queued.sourceFd < 0 && queued.bytes.empty() && queued.target == job.target;
            });
        if (!duplicate) jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AnswerWriter::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !working_; });
}

void AnswerWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        working_ = true;
        lock.unlock();
        perform(job);
        lock.lock();
        working_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

void AnswerWriter::perform(Job& job) {
    if (job.sourceFd >= 0) {
        bool read = ExchangeFolder::readDescriptor(job.sourceFd, job.bytes);
        ::close(job.sourceFd);
        // A copy that could not be read is no copy: no answer appears.
        if (!read) return;
    }
    // A failed write is not reported; the client keeps waiting or retries.
    writeFileAtomic(job.target, job.bytes, WriteOptions{.followSymlink = false});
}

}  // namespace qm
