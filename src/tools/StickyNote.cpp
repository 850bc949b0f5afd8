/*
 * Keeps titled scratch pages in a vector; title numbers come from a counter that only grows, so a
 * closed page's number is never reused by a later page.
 */
#include "tools/StickyNote.h"

namespace qm {

StickyNote::StickyNote() {
    addPage();
}

int StickyNote::addPage() {
    pages_.push_back({"便签 " + std::to_string(++lastNumber_), {}});
    return count() - 1;
}

bool StickyNote::closePage(int index) {
    if (index < 0 || index >= count()) return false;
    if (count() == 1) {
        pages_.front().text.clear();
        return true;
    }
    pages_.erase(pages_.begin() + index);
    return true;
}

bool StickyNote::setText(int index, std::string_view utf8) {
    if (index < 0 || index >= count()) return false;
    pages_[index].text.assign(utf8);
    return true;
}

}  // namespace qm
