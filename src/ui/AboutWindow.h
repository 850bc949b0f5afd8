#pragma once
// "关于": the version, the licence, the data folder in use and the
// libraries the program is built on, with their versions.

#include <QDialog>
#include <QList>
#include <utility>

namespace qm {

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // The one about window of the parent, created on first use.
    static AboutWindow* present(QWidget* parent);

    // The program's version ("0.1.0"), as --version prints it.
    static QString version();
    // The text shown (UTF-8 lines), for tests and the command line.
    static QString text();
    // Each library the program links, with the version it reports.
    static QList<std::pair<QString, QString>> linkedLibraries();
};

}  // namespace qm
