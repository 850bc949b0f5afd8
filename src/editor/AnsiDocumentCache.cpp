/*
 * Keeps the document's code page 936 text and what derives from it in step with the widget:
 * refresh() rebuilds only when the change count, the length or the codec policy differ,
 * upperAnsiText() builds the upper-cased copy on first use, and editorOffset() hands lookups to
 * the map, which release() empties along with both texts.
 */
#include "editor/AnsiDocumentCache.h"

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "editor/EditorWidget.h"

namespace qm {

void AnsiDocumentCache::refresh(const EditorWidget& widget, const CodecPolicy& policy) {
    const std::uint64_t changes = widget.changeCount();
    const EditorPos length = widget.textLength();
    if (current_ && changes == changeCount_ && length == length_ && policy.conservative == policy_.conservative &&
        policy.strategy == policy_.strategy)
        return;
    // Rebuilding goes through release() so that a stale upper-cased copy and old map state cannot
    // outlive the new Ansi text.
    release();
    ansi_ = TextCodec::convert(widget.textUtf8(), TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, policy).bytes;
    map_.reset(policy);
    current_ = true;
    changeCount_ = changes;
    length_ = length;
    policy_ = policy;
    ++generation_;
}

const std::string& AnsiDocumentCache::upperAnsiText() {
    if (!upperReady_) {
        upper_ = ansi::upperAscii(ansi_);
        upperReady_ = true;
    }
    return upper_;
}

EditorPos AnsiDocumentCache::editorOffset(const EditorWidget& widget, size_t ansiOffset, AnsiEditorMap::Side side) {
    return map_.editorOffset(widget.textUtf8(), ansi_, ansiOffset, side);
}

void AnsiDocumentCache::release() {
    current_ = false;
    std::string().swap(ansi_);
    std::string().swap(upper_);
    upperReady_ = false;
    map_.reset();
}

}  // namespace qm
