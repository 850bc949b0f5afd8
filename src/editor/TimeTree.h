#pragma once
// The time tree: the document history as a ring of whole-text snapshots that
// "时间后退" and "时间前进" step through, beside the widget's own undo.
//
// Snapshots share the pieces of text they have in common with the snapshot
// they were edited from (ChunkedText), so a ring of near-identical large
// texts costs little more than one copy.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/ChunkedText.h"
#include "editor/TimeTreeEditor.h"

namespace qm {

struct TimeSnapshot {
    ChunkedText text;     // the editor's whole text, UTF-8
    long long caret = 0;  // editor byte position
    int firstLine = 0;    // first visible line
    bool filled = false;  // written at least once
};

class TimeTree {
public:
    // The ring's size at process start, before the setting "[Time树总数]" is applied.
    static constexpr int kInitialCapacity = 10;

    // What a back or forward command did.
    enum class Step {
        Nothing,        // the slot to go to was never filled
        Restored,       // a snapshot replaced the editor's text
        WidgetHistory,  // save-point mode or paused: the widget's undo or redo ran
    };

    explicit TimeTree(int capacity = kInitialCapacity);

    // "[保存点模式]", asked at the moment of use. Until bound it is on, the
    // setting's default.
    void setSavePointModeSource(std::function<bool()> source);
    bool savePointMode() const;

    // Records a snapshot (the bookkeeping calls this only when not paused
    // and not in save-point mode).
    void push(std::string_view utf8Text, long long caret, int firstLine);

    // The time-tree half of the text-changed bookkeeping: nothing while
    // paused; in save-point mode the widget's save point is set; otherwise
    // the editor's text, caret and first visible line are pushed.
    void afterTextChanged(TimeTreeEditor& editor);

    // The first document set-up at start-up: its text becomes the first
    // snapshot (so time back can return to the start text), unless
    // save-point mode or a pause hands history to the widget, or a snapshot
    // exists already (a restored backup pushed one).
    void recordStart(TimeTreeEditor& editor);

    // "时间后退" and "时间前进". Saving afterwards (real-time edit mode with a
    // path) is the caller's part.
    Step back(TimeTreeEditor& editor);
    Step forward(TimeTreeEditor& editor);

    // New capacity (at least 1). Slots 1..min(old, new) keep their content;
    // a position beyond the new end moves to the new last slot.
    void resize(int capacity);

    // Flips the paused flag ("&W 暂停时间树记录") and returns the new state,
    // which the menu entry's check mark shows.
    bool pause();
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    int capacity() const { return static_cast<int>(slots_.size()); }
    // Number of the slot holding the current state; 0 before the first snapshot.
    int position() const { return position_; }
    // Slot k, 1-based (1 <= k <= capacity()).
    const TimeSnapshot& slot(int k) const { return slots_[static_cast<size_t>(k - 1)]; }

    // Bytes of text held by the ring, counting each shared piece once.
    size_t storedBytes() const;

private:
    TimeSnapshot& slotRef(int k) { return slots_[static_cast<size_t>(k - 1)]; }
    bool filled(int k) const { return k >= 1 && k <= capacity() && slot(k).filled; }
    bool useWidgetHistory() const { return paused_ || savePointMode(); }
    Step restore(int k, TimeTreeEditor& editor);

    std::vector<TimeSnapshot> slots_;
    int position_ = 0;
    bool paused_ = false;
    std::function<bool()> savePointMode_;
};

}  // namespace qm
