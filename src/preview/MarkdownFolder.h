#pragma once
// The Markdown pane's folder, UserData/PlugIns/Markdown: the converter, its
// temporary input and outputs, the active stylesheet and the style folder.
// Rendering and exporting run the converter here; both may be called from
// a worker thread and are serialised, since they share temp_md.txt.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace qm {

// A converter that has not ended after this long is killed.
inline constexpr std::chrono::milliseconds kConverterTimeLimit{10000};

struct MarkdownStyleEntry {
    std::string nameUtf8;  // file name without ".css"
    bool visible = false;
    bool ticked = false;
    bool operator==(const MarkdownStyleEntry&) const = default;
};

// The style submenu always has seven places.
using MarkdownStyleList = std::array<MarkdownStyleEntry, 7>;

class MarkdownFolder {
public:
    // Our converter's Linux name; it stands where the design has
    // sundown_win_comd.exe and keeps that program's command line.
    static constexpr const char* kConverterName = "quillmere-markdown";

    explicit MarkdownFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // UserData/PlugIns/Markdown under the data root.
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path converter() const { return folder_ / kConverterName; }
    std::filesystem::path inputFile() const { return folder_ / "temp_md.txt"; }
    std::filesystem::path previewFile() const { return folder_ / "temp.html"; }
    std::filesystem::path exportScratchFile() const { return folder_ / "temp_out.html"; }
    std::filesystem::path stylesheet() const { return folder_ / "temp.css"; }
    std::filesystem::path styleFolder() const { return folder_ / "css"; }
    std::filesystem::path styleSettingFile() const { return styleFolder() / "setting.ini"; }

    // The converter's time limit (tests shorten it).
    void setTimeLimit(std::chrono::milliseconds limit) { limit_ = limit; }

    // Puts the converter that sits beside the program into the folder when
    // it is missing there or differs (a newer program brings a newer one).
    bool installConverter(const std::filesystem::path& shipped) const;

    // The bytes written to temp_md.txt for the editor's UTF-8 text: GBK when
    // every character has a GBK form, else UTF-8 behind a byte-order mark,
    // which the converter honours, so no character turns into "?".
    static std::string converterInput(std::string_view utf8);
    // CRLF, the link element for `file`, CRLF.
    static std::string stylesheetLink(std::string_view file);

    // Writes the text, runs the converter into temp.html and puts the link to
    // temp.css in front. False when the converter is missing, fails or is
    // killed: temp.html then stays as it was.
    bool render(std::string_view utf8Text);

    // "&E 导出 HTML" to `target` (an .html file): the converter into
    // temp_out.html with the link to "<target stem>.css" in front, copied to
    // target; then temp.css copied beside it as "<target stem>.css". A
    // missing stylesheet leaves the page without its style.
    struct ExportResult {
        bool page = false;
        bool stylesheet = false;
    };
    ExportResult exportTo(std::string_view utf8Text, const std::filesystem::path& target);

    // The name in css/setting.ini (UTF-8).
    std::string activeStyle() const;
    // The submenu's seven places, filled from the style folder in the file
    // system's order: each ".css" file (any case) takes the next place.
    MarkdownStyleList styleList() const;
    // Copies css/<name>.css to temp.css and records the name.
    bool chooseStyle(std::string_view nameUtf8);

private:
    bool convert(std::string_view utf8Text, const std::filesystem::path& output, std::string_view linkFile);

    std::filesystem::path folder_;
    std::chrono::milliseconds limit_ = kConverterTimeLimit;
    std::mutex convertMutex_;
};

// Whether the text changed since the page was last rendered, by the
// editor's change count (which grows with every change of the text): a
// repaint or a caret move is no change, and edits undone and redone are.
class MarkdownRefresh {
public:
    // A render took the text at this change count.
    void rendered(std::uint64_t changeCount) {
        rendered_ = changeCount;
        any_ = true;
    }
    // The refresh timer's question.
    bool changedSince(std::uint64_t changeCount) const { return !any_ || changeCount != rendered_; }

private:
    std::uint64_t rendered_ = 0;
    bool any_ = false;
};

// One render at a time: a request while one runs marks one more, never a
// queue of them.
class RenderGate {
public:
    // True: start a render now.
    bool request() {
        if (running_) {
            again_ = true;
            return false;
        }
        running_ = true;
        return true;
    }
    // True: start the render that was asked for meanwhile.
    bool finished() {
        if (!again_) {
            running_ = false;
            return false;
        }
        again_ = false;
        return true;
    }
    bool running() const { return running_; }

private:
    bool running_ = false;
    bool again_ = false;
};

}  // namespace qm
