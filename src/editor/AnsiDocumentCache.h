#pragma once
// The document's Ansi form and what is derived from it, kept while the
// widget's text stays the same: the Ansi text (code page 936), its
// ASCII-upper-cased twin for finds that ignore case, the map from Ansi
// offsets to editor positions. Callers that "read the whole text for every hit" therefore
// pay for one conversion per change of the text, not one per call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"
#include "editor/AnsiEditorMap.h"
#include "editor/EditorUnits.h"

namespace qm {

class EditorWidget;

class AnsiDocumentCache {
public:
    // Brings the cache up to the widget's current text; cheap when nothing changed.
    void refresh(const EditorWidget& widget, const CodecPolicy& policy);

    // Grows each time the cache is rebuilt, so that positions remembered by
    // a caller can be tied to one state of the text.
    std::uint64_t generation() const { return generation_; }

    // The parts below are valid after refresh().
    const std::string& ansiText() const { return ansi_; }
    const std::string& upperAnsiText();
    EditorPos editorOffset(const EditorWidget& widget, size_t ansiOffset, AnsiEditorMap::Side side);

    void release();

private:
    bool current_ = false;
    std::uint64_t changeCount_ = 0;
    EditorPos length_ = 0;
    CodecPolicy policy_{};
    std::uint64_t generation_ = 0;

    std::string ansi_;
    std::string upper_;
    bool upperReady_ = false;
    AnsiEditorMap map_;
};

}  // namespace qm
