#pragma once
// The clipboard commands of the editor's context menu: the system clipboard,
// the internal clipboards x1-x3, line-merge paste and importing formatted
// content as plain text. Every change goes through
// EditorAccess::replaceSelectionUtf8 (inserting at the caret when nothing is
// selected), so the text-changed bookkeeping runs.

#include "editor/ClipboardPort.h"
#include "editor/EditorAccess.h"
#include "editor/InternalClipboards.h"

namespace qm {

class ClipboardCommands {
public:
    ClipboardCommands(EditorAccess& editor, ClipboardPort& clipboard, InternalClipboards& internal)
        : editor_(editor), clipboard_(clipboard), slots_(internal) {}

    // "&E 剪切": the selection to the system clipboard, then removed.
    void cut();
    // "&R 复制"
    void copy();
    // "&S 删除"
    void deleteSelection();

    // "剪切xN", "复制xN", "粘贴xN" (N = 1 ... 3)
    void cutToSlot(int n);
    void copyToSlot(int n);
    void pasteSlot(int n);
    // "xN>>": the system clipboard takes slot N.
    void slotToSystem(int n);
    // "xN<<": slot N takes the system clipboard's text.
    void systemToSlot(int n);

    // "&E 行合并粘贴（前）": LineMerge(clipboard, selection) replaces the selection.
    void lineMergePasteBefore();
    // "&R 行合并粘贴（后）": LineMerge(selection, clipboard).
    void lineMergePasteAfter();
    // "&V 导入其他类型文档": the clipboard's content as plain text replaces the selection.
    void importAsPlainText();

private:
    EditorAccess& editor_;
    ClipboardPort& clipboard_;
    InternalClipboards& slots_;
};

}  // namespace qm
