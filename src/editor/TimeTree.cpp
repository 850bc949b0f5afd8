#include "editor/TimeTree.h"

#include <algorithm>
#include <unordered_set>

namespace qm {

TimeTree::TimeTree(int capacity) : slots_(static_cast<size_t>(std::max(capacity, 1))) {}

void TimeTree::setSavePointModeSource(std::function<bool()> source) {
    savePointMode_ = std::move(source);
}

bool TimeTree::savePointMode() const {
    return savePointMode_ ? savePointMode_() : true;
}

void TimeTree::push(std::string_view utf8Text, long long caret, int firstLine) {
    const int n = position_;
    // Coming back to the state before the current one adds no step.
    if (n >= 2 && filled(n - 1) && slot(n - 1).text.equals(utf8Text)) return;

    const ChunkedText* base = filled(n) ? &slot(n).text : nullptr;
    TimeSnapshot snapshot{ChunkedText::build(utf8Text, base), caret, firstLine, true};
    const int last = capacity();
    if (n < last) {
        slotRef(n + 1) = snapshot;
        position_ = n + 1;
    }
    // At the end of the ring the same snapshot also starts the next lap in
    // slot 1 (sharing its text); later pushes overwrite slots 2, 3, ...
    if (position_ >= last) {
        slotRef(1) = std::move(snapshot);
        position_ = 1;
    }
}

void TimeTree::afterTextChanged(TimeTreeEditor& editor) {
    if (paused_) return;
    if (savePointMode()) {
        editor.setSavePoint();
        return;
    }
    push(editor.utf8Text(), editor.caretBytePosition(), editor.firstVisibleLine());
}

void TimeTree::recordStart(TimeTreeEditor& editor) {
    if (position_ != 0 || useWidgetHistory()) return;
    push(editor.utf8Text(), editor.caretBytePosition(), editor.firstVisibleLine());
}

TimeTree::Step TimeTree::back(TimeTreeEditor& editor) {
    if (useWidgetHistory()) {
        editor.undo();
        return Step::WidgetHistory;
    }
    const int n = position_;
    if (n >= 2) return filled(n - 1) ? restore(n - 1, editor) : Step::Nothing;
    if (n == 1 && !filled(1)) return Step::Nothing;
    // From the first slot (or before any) back wraps to the highest filled
    // slot: the newest snapshot, or the end of the previous lap.
    for (int k = capacity(); k >= 1; --k) {
        if (filled(k)) return restore(k, editor);
    }
    return Step::Nothing;
}

TimeTree::Step TimeTree::forward(TimeTreeEditor& editor) {
    if (useWidgetHistory()) {
        editor.redo();
        return Step::WidgetHistory;
    }
    const int next = position_ + 1;
    // Past the end, or on to a slot not yet written: continue with slot 1,
    // the oldest snapshot of a ring that has not wrapped.
    const int target = (next <= capacity() && filled(next)) ? next : 1;
    return filled(target) ? restore(target, editor) : Step::Nothing;
}

TimeTree::Step TimeTree::restore(int k, TimeTreeEditor& editor) {
    // Paused while the text is replaced, so that any bookkeeping the
    // replacement sets off records nothing.
    struct PauseGuard {
        bool& flag;
        explicit PauseGuard(bool& f) : flag(f) { flag = true; }
        ~PauseGuard() { flag = false; }
    } guard(paused_);

    const TimeSnapshot& snapshot = slot(k);
    editor.replaceTextWithoutBookkeeping(snapshot.text.toString());
    editor.focus();
    editor.scrollDownLines(snapshot.firstLine);
    editor.setCaretBytePosition(snapshot.caret);
    position_ = k;
    return Step::Restored;
}

void TimeTree::resize(int newCapacity) {
    newCapacity = std::max(newCapacity, 1);
    slots_.resize(static_cast<size_t>(newCapacity));
    position_ = std::min(position_, newCapacity);
}

bool TimeTree::pause() {
    paused_ = !paused_;
    return paused_;
}

size_t TimeTree::storedBytes() const {
    std::unordered_set<const std::string*> seen;
    size_t bytes = 0;
    for (const TimeSnapshot& snapshot : slots_) {
        for (const ChunkedText::Piece& piece : snapshot.text.pieces()) {
            if (seen.insert(piece.get()).second) bytes += piece->size();
        }
    }
    return bytes;
}

}  // namespace qm
