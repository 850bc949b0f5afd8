#pragma once
// The encoding-choice window "编码选择窗口": the four previews of the open
// file, a list and four option buttons that select one encoding (its
// preview is emphasised), "确定" (or Enter) to reopen the document with it
// and "取消" to leave everything as it is.

#include <QDialog>
#include <array>
#include <filesystem>

#include "document/EncodingPreview.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace qm {

class SettingsStore;

class EncodingChoiceWindow : public QDialog {
    Q_OBJECT
public:
    EncodingChoiceWindow(EncodingPreview preview, ReopenWithEncoding reopen, QWidget* owner = nullptr);

    // Reads the file's previews, with `current` (the document's encoding)
    // selected, and shows the window modally.
    static void run(const std::filesystem::path& file, TextEncoding current, const SettingsStore& settings,
                    ReopenWithEncoding reopen, QWidget* owner = nullptr);

    const EncodingPreview& preview() const { return preview_; }
    // The list, the option buttons and the emphasis follow the selection.
    void select(int encoding);

    // "确定" and Enter: reopens with the selected encoding, then closes.
    void accept() override;

private:
    EncodingPreview preview_;
    ReopenWithEncoding reopen_;
    QListWidget* list_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    std::array<QLabel*, 4> captions_{};
    std::array<QPlainTextEdit*, 4> previews_{};
    bool selecting_ = false;
};

}  // namespace qm
