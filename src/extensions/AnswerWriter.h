#pragma once
// Writes the exchange's answers and markers on a thread of its own, in the
// order they were handed over, so that a large answer (the whole text of a
// big document) or a slow disk never holds up the window: a timer tick only
// takes a copy of the bytes. Every file is written with writeFileAtomic
// without following a link, so an answer appears whole or not at all and a
// link planted under its name is replaced, never written through.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace qm {

class AnswerWriter {
public:
    AnswerWriter();
    // Writes what is still queued, then ends the thread.
    ~AnswerWriter();
    AnswerWriter(const AnswerWriter&) = delete;
    AnswerWriter& operator=(const AnswerWriter&) = delete;

    void write(std::filesystem::path target, std::string bytes);
    // Copies what the open descriptor reads to the target and closes it.
    void copy(std::filesystem::path target, int sourceFd);

    // Returns when every file handed over so far has been written (or has failed).
    void waitIdle();

private:
    struct Job {
        std::filesystem::path target;
        std::string bytes;
        int sourceFd = -1;
    };
    void enqueue(Job job);
    void run();
    static void perform(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool working_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qm
