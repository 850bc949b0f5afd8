#pragma once
// "知识库": the list of the knowledge base's texts beside a reading pane.

#include <QDialog>

#include "knowledge/KnowledgeBase.h"

class QListWidget;
class QTextBrowser;

namespace qm {

class KnowledgeWindow : public QDialog {
    Q_OBJECT
public:
    KnowledgeWindow(KnowledgeBase base, QWidget* parent = nullptr);

    // Reads the folder again and shows the window (the first text selected).
    void present();
    // Shows the text with this title; false when there is none.
    bool showTitle(const QString& title);

    QListWidget& list() { return *list_; }
    QTextBrowser& reader() { return *reader_; }

private:
    void showCurrent();

    KnowledgeBase base_;
    std::vector<KnowledgeEntry> entries_;
    QListWidget* list_;
    QTextBrowser* reader_;
};

}  // namespace qm
