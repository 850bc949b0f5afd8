#pragma once
// The bar above the editor that says what the open file's bytes were like:
// bad bytes in its encoding (with their count), or NULs that make it look
// binary (opened read-only, with "仍要编辑"). A view of DocumentSession.

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace qm {

class DocumentSession;

class DocumentWarningBar : public QFrame {
    Q_OBJECT
public:
    DocumentWarningBar(DocumentSession& document, std::function<void()> reopenWithEncoding, QWidget* parent = nullptr);

    // Shown while the document has something to say; hidden otherwise.
    void refresh();

    QLabel* message() const { return message_; }
    QPushButton* editAnyway() const { return editAnyway_; }

private:
    DocumentSession& document_;
    QLabel* message_;
    QPushButton* editAnyway_;
    QPushButton* reopen_;
    QPushButton* close_;
    bool dismissed_ = false;
    std::string shownText_;
};

}  // namespace qm
