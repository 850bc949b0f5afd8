#pragma once
// The three units in which the program names a place in the edited text.
// Every operation on the editor says in its signature which one it takes.

#include <cstdint>

namespace qm {

// 0-based byte offset in the widget's UTF-8 text.
using EditorPos = std::int64_t;

// 1-based byte position in the document's Ansi (GBK) text.
using AnsiPos = std::int64_t;

// 0-based character number in the widget's text (one per UTF-8 sequence).
using CharIndex = std::int64_t;

// 0-based line number of the widget.
using LineNumber = std::int64_t;

// The line ends the editor writes, in the order of the bar's list.
enum class LineBreakKind : int { Windows = 0, Unix = 1, Mac = 2 };

// What a whole-text replacement does with the widget's own undo history.
enum class UndoMode {
    Record,  // the replacement is one undoable step (the old text stays in the history)
    Reset,   // no history is kept: loading a document, where a second copy would only cost memory
};

}  // namespace qm
