#pragma once
// Writes the live backup on a thread of its own. A write replaces the whole
// file and flushes it to disk: about 12 ms even for a small text (the
// flush), a quarter to half a second for 100 MB (bench/document/live_backup_bench),
// far too long to hold up typing. The window thread only copies the text.
//
// The copy goes into a buffer recycled from an earlier write: a fresh
// buffer pays a page fault per page each time (0.5 s for 100 MB on the test
// machine, against 12 ms for a reused one). So one buffer of about the
// text's size stays between writes; it is let go when the text becomes
// much smaller.
//
// Only the newest text counts: one handed over while an earlier one still
// waits replaces it. The file is written atomically, so a process killed in
// the middle of a write leaves the previous backup whole.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace qm {

class LiveBackupWriter {
public:
    explicit LiveBackupWriter(std::filesystem::path file);
    // Writes what still waits, then ends the thread.
    ~LiveBackupWriter();
    LiveBackupWriter(const LiveBackupWriter&) = delete;
    LiveBackupWriter& operator=(const LiveBackupWriter&) = delete;

    // Copies the editor's UTF-8 text behind the mark and hands it over.
    void submit(std::string_view utf8Text);
    // Returns once every text handed over so far is written (or failed).
    void drain();
    // Writes made so far (failed ones included).
    std::uint64_t writes() const;

private:
    void run();

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::string> waiting_;
    std::string spare_;
    bool writing_ = false;
    bool ending_ = false;
    std::uint64_t writes_ = 0;
    std::thread thread_;
};

}  // namespace qm
