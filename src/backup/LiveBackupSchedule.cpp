/*
 * Gives the due time of the pending backup write: each change moves it to now plus the quiet time,
 * but never past the first unwritten change plus the latest time.
 */
#include "backup/LiveBackupSchedule.h"

#include <algorithm>

namespace qm {

std::int64_t LiveBackupSchedule::changed(std::int64_t nowMs, std::size_t textBytes) {
    if (!pending_) {
        pending_ = true;
        firstChange_ = nowMs;
    }
    const bool large = textBytes >= kLargeText;
    const std::int64_t quiet = large ? kLargeQuietMs : kSmallQuietMs;
    const std::int64_t latest = large ? kLargeLatestMs : kSmallLatestMs;
    // Small text, first change at 0: a change at 400 gives min(550, 500) = 500.
    due_ = std::min(nowMs + quiet, firstChange_ + latest);
    return due_;
}

}  // namespace qm
