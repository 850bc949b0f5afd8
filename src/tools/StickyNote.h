#pragma once
// "小便签": pages of scratch text in tabs. The texts live only while the
// window exists; nothing is kept on disk.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class StickyNote {
public:
    struct Page {
        std::string title;  // UTF-8
        std::string text;   // UTF-8
    };

    // One empty page to start with.
    StickyNote();

    const std::vector<Page>& pages() const { return pages_; }
    int count() const { return static_cast<int>(pages_.size()); }

    // A new empty page at the end, titled "便签 N" with N one more than the
    // highest number given so far; its index.
    int addPage();
    // Closing removes the page and its text. The last page is never
    // removed: closing it empties it instead, so the window always has a
    // page to write on. False for an index out of range.
    bool closePage(int index);
    bool setText(int index, std::string_view utf8);

private:
    std::vector<Page> pages_;
    int lastNumber_ = 0;
};

}  // namespace qm
