/*
 * Holds one process-wide array of six strings, reached through global(), and maps slot numbers 1-6
 * onto indexes 0-5 when reading and writing.
 */
#include "editor/InternalClipboards.h"

namespace qm {

InternalClipboards& InternalClipboards::global() {
    static InternalClipboards instance;
    return instance;
}

const std::string& InternalClipboards::slot(int number) const {
    static const std::string none;
    return number >= 1 && number <= kSlots ? slots_[static_cast<size_t>(number - 1)] : none;
}

void InternalClipboards::set(int number, std::string_view utf8) {
    if (number >= 1 && number <= kSlots) slots_[static_cast<size_t>(number - 1)] = utf8;
}

}  // namespace qm
