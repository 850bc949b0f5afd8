/*
 * Builds the selection submenu: one action per selectionTransformItems entry, with a separator
 * before each group start, then two hex actions. One writes the selection as hex text to a chosen
 * file; the other replaces the selection with a chosen file's hex. The lambdas hold references to
 * editor, settings, prompt and files, so these must outlive the menu.
 */
#include "ui/TransformsMenu.h"

#include <QMenu>

#include "base/FileDialogPort.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "transforms/SelectionTransforms.h"
#include "transforms/TextTransforms.h"
#include "transforms/TextTransformsFiles.h"

namespace qm {

QMenu* TransformsMenu::create(EditorAccess& editor, UserPrompt& prompt, FileDialogPort& files,
                              const SettingsStore& settings, QWidget* parent) {
    auto* menu = new QMenu(QString::fromUtf8("&Z 更多选项 (选中文字)"), parent);
    for (const SelectionTransformItem& item : selectionTransformItems()) {
        if (item.groupStart) menu->addSeparator();
        // Copied out of the item, so each lambda holds its own transform value.
        const SelectionTransform transform = item.transform;
        menu->addAction(QString::fromUtf8(item.caption), menu, [&editor, &settings, transform] {
            // The codec policy and ANSI code page are read when the action fires, so later setting
            // changes apply.
            runSelectionTransform(transform, editor, settings.codecPolicy(),
                                  settings.integer(SettingKey::AnsiCodePage));
        });
    }
    menu->addAction(QString::fromUtf8("&Z 16进制文本到文件..."), menu, [&editor, &prompt, &files] {
        // The selection is taken before the dialog opens.
        const std::string hex(editor.selectedTextUtf8());
        std::optional<std::filesystem::path> target =
            files.saveFile(ansiLiteral("16进制文本到文件"), ansiLiteral("任意（*.*）|*.*"));
        // A cancelled dialog does nothing.
        if (!target) return;
        if (!TextTransforms::WriteHexTextToFile(hex, *target))
            prompt.message(TextTransforms::HexFileWriteFailedMessage(*target), TextTransforms::HexFileErrorTitle(),
                           MessageIcon::Critical);
    });
    menu->addAction(QString::fromUtf8("&X 文件到16进制文本"), menu, [&editor, &files] {
        std::optional<std::filesystem::path> source =
            files.openFile(ansiLiteral("文件到16进制文本"), ansiLiteral("任意（*.*）|*.*"));
        if (!source) return;
        // A failed read leaves the selection untouched and shows no message.
        if (std::optional<std::string> hex = TextTransforms::FileToHexText(*source)) editor.replaceSelectionUtf8(*hex);
    });
    return menu;
}

}  // namespace qm
