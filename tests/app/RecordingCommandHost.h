/*
 * Stands in for the CommandHost in tests: the clipboard is a plain string that setClipboardText
 * overwrites and clipboardText returns, and every other call is appended to a vector with its
 * arguments, so a test can check what the interpreter asked of the window. openSucceeds and
 * targetAvailable set what openDocument and start return.
 */
#pragma once
// A command host with a real in-memory clipboard (what is set is what is
// read back) that records every window request.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandHost.h"

namespace qm::test {

class RecordingCommandHost : public CommandHost {
public:
    std::string clipboard;
    // Counts setClipboardText calls, so a test can tell that nothing was written even when the
    // text is unchanged.
    int clipboardWrites = 0;

    struct Open {
        std::filesystem::path file;
        bool reportErrors;
    };
    std::vector<Open> opened;
    bool openSucceeds = true;

    std::vector<std::pair<std::string, TextEncoding>> reports;

    struct Start {
        StartTarget target;
        bool waitUntilClosed;
    };
    std::vector<Start> starts;
    bool targetAvailable = true;

    std::vector<int> extensions;

    std::string clipboardText() override { return clipboard; }
    void setClipboardText(std::string_view utf8) override {
        clipboard.assign(utf8);
        ++clipboardWrites;
    }
    bool openDocument(const std::filesystem::path& file, bool reportErrors) override {
        opened.push_back({file, reportErrors});
        return openSucceeds;
    }
    void showEncodingReport(std::string_view fileNameAnsi, TextEncoding encoding) override {
        reports.emplace_back(std::string(fileNameAnsi), encoding);
    }
    bool start(StartTarget target, bool waitUntilClosed) override {
        starts.push_back({target, waitUntilClosed});
        return targetAvailable;
    }
    void runExtension(int id) override { extensions.push_back(id); }
};

}  // namespace qm::test
