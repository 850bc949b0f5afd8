#pragma once
// When the live backup is written. Only changes of the text count (caret
// moves and scrolling never write), and changes that follow each other
// closely share one write: each write copies the whole text on the window
// thread and flushes the whole file to disk (LiveBackupWriter), which is
// worth doing a few times a second while typing, not on every key.
//
// A write falls due once the text has been quiet for a moment, and at the
// latest a fixed time after the first change it has not yet written, so
// continuous typing is still backed up. Both times grow for large texts,
// whose copy is felt (about 12 ms for 100 MB) and whose write keeps the
// disk busy for a while. The caller owns the clock (milliseconds) and the
// timer.

#include <cstddef>
#include <cstdint>

namespace qm {

class LiveBackupSchedule {
public:
    // Below this many bytes of text a document counts as small.
    static constexpr std::size_t kLargeText = 1u << 20;
    static constexpr std::int64_t kSmallQuietMs = 150;
    static constexpr std::int64_t kSmallLatestMs = 500;
    static constexpr std::int64_t kLargeQuietMs = 1500;
    static constexpr std::int64_t kLargeLatestMs = 10000;

    // The text changed at `nowMs` and is now `textBytes` long. Returns the
    // moment the pending write falls due.
    std::int64_t changed(std::int64_t nowMs, std::size_t textBytes);

    bool pending() const { return pending_; }
    // The moment the pending write falls due (meaningful while pending).
    std::int64_t dueAt() const { return due_; }
    // The pending write was made.
    void written() { pending_ = false; }

private:
    bool pending_ = false;
    std::int64_t firstChange_ = 0;
    std::int64_t due_ = 0;
};

}  // namespace qm
