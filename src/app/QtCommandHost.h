#pragma once
// The desktop's side of the commands: the clipboard of the running
// QGuiApplication (none without one), and the windows through functions that the windowed
// start binds to its main window. Without a binding (a run that ends
// before any window) a window verb does nothing and reports failure.

#include <functional>

class QClipboard;

#include "app/CommandHost.h"

namespace qm {

struct CommandWindows {
    std::function<bool(const std::filesystem::path& file, bool reportErrors)> openDocument;
    std::function<void(std::string_view fileNameAnsi, TextEncoding encoding)> encodingReport;
    std::function<bool(StartTarget target, bool waitUntilClosed)> start;
    std::function<void(int id)> runExtension;
};

class QtCommandHost : public CommandHost {
public:
    explicit QtCommandHost(CommandWindows windows = {}) : windows_(std::move(windows)) {}

    std::string clipboardText() override;
    void setClipboardText(std::string_view utf8) override;
    bool openDocument(const std::filesystem::path& file, bool reportErrors) override;
    void showEncodingReport(std::string_view fileNameAnsi, TextEncoding encoding) override;
    bool start(StartTarget target, bool waitUntilClosed) override;
    void runExtension(int id) override;

    // The desktop's clipboard; none without a QGuiApplication (no display).
    static QClipboard* desktopClipboard();

private:
    CommandWindows windows_;
};

}  // namespace qm
