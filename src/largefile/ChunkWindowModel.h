#pragma once
// The chunk switcher "虚拟分块": one list entry per chunk, double-click and
// the four buttons switch, and the window goes away once the chunks end.
// The Qt window (ui/ChunkWindow) binds its list and buttons to this model.

#include <string>
#include <vector>

namespace qm {

class ChunkSet;

class ChunkWindowModel {
public:
    // How often the window checks whether the chunks have ended.
    static constexpr int kCloseCheckMilliseconds = 200;

    explicit ChunkWindowModel(ChunkSet& chunks) : chunks_(chunks) {}

    static const std::string& title();  // "虚拟分块"
    // "1.分块_1", "2.分块_2", ... (Ansi), one per chunk.
    std::vector<std::string> entries() const;
    static std::string entryText(int chunk);

    // The window was opened: while chunks are active the entry of the
    // chunk in the editor is selected, and a freshly loaded set (no chunk
    // in the editor yet) switches to chunk 1. A chunk already in the editor
    // is not loaded again, so reopening the window changes neither the text
    // nor the saved flag.
    void opened();

    // The selected entry's chunk number (1-based), 0 when none.
    int selected() const { return selected_; }
    // The user moved the list's selection without switching.
    void setSelected(int chunk);

    // Double-click on an entry, and the buttons: first, previous (nothing
    // on the first entry), next (nothing on the last), last. Each selects
    // its entry and puts that chunk in the editor.
    void activate(int chunk);
    void first();
    void previous();
    void next();
    void last();

    // The window's timer closes it as soon as this is true.
    bool shouldClose() const;

private:
    bool inRange(int chunk) const;

    ChunkSet& chunks_;
    int selected_ = 0;
};

}  // namespace qm
