#pragma once
// What the command interpreter needs from outside its files: the clipboard
// and the windows. The program answers with the desktop's clipboard and
// its main window (QtCommandHost); tests record the calls.

#include <filesystem>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

// The targets of "start".
enum class StartTarget {
    Archive,     // "zerva": the Zerva library
    Settings,    // "set", "setting": "全局设置"
    Toolbar,     // "ts": the toolbar expanded or collapsed
    Knowledge,   // "wiki", "help": "知识库"
    Extensions,  // "quik", "apps": "扩展功能库"
};

class CommandHost {
public:
    virtual ~CommandHost() = default;

    // The clipboard's text as UTF-8; empty when it holds no text.
    virtual std::string clipboardText() = 0;
    virtual void setClipboardText(std::string_view utf8) = 0;

    // Loads the main window's parts and opens the file as the current
    // document (command origin). reportErrors off: a missing file is not
    // complained about. False when it could not be opened.
    virtual bool openDocument(const std::filesystem::path& file, bool reportErrors) = 0;

    // The "Quillmere 识别文本编码" window for the file, returning when it closes.
    virtual void showEncodingReport(std::string_view fileNameAnsi, TextEncoding encoding) = 0;

    // Opens the target; with waitUntilClosed the call returns only when
    // the window it opened is closed. False when this program has no such
    // window yet.
    virtual bool start(StartTarget target, bool waitUntilClosed) = 0;

    // Runs the extension with this ID (the extension library).
    virtual void runExtension(int id) = 0;
};

}  // namespace qm
