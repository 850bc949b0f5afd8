/*
 * Handles the Markdown folder's files. It installs the converter, turns the editor's text into the
 * converter's input bytes, and runs the converter through runProgram. It puts a stylesheet link in
 * front of each page, exports a page together with a copy of its stylesheet, and reads and sets
 * the active style in css/setting.ini. render and exportTo hold convertMutex_ for the whole
 * conversion, so two calls never write temp_md.txt at the same time. Files are replaced through
 * writeFileAtomic.
 */
#include "preview/MarkdownFolder.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "preview/ConverterProcess.h"

namespace qm {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Reads the whole file into memory, then replaces the target in one write; false when either step
// fails.
bool copyFile(const fs::path& from, const fs::path& to) {
    std::string bytes;
    return readFile(from, bytes) && writeFileAtomic(to, bytes).ok;
}

}  // namespace

fs::path MarkdownFolder::defaultFolder() {
    return DataRoot::userPath("PlugIns\\Markdown");
}

bool MarkdownFolder::installConverter(const fs::path& shipped) const {
    std::string wanted, present;
    if (!readFile(shipped, wanted)) return false;
    // Identical bytes already in place mean nothing is written.
    if (readFile(converter(), present) && present == wanted) return true;
    std::error_code error;
    // The error is ignored here: if the folder cannot be made, the write below fails and returns
    // false.
    fs::create_directories(folder_, error);
    if (!writeFileAtomic(converter(), wanted, WriteOptions{.followSymlink = false})) return false;
    // Mode 0755: posix_spawn needs the converter to be executable, and a failure to set the mode
    // is the result.
    fs::permissions(converter(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);
    return !error;
}

std::string MarkdownFolder::converterInput(std::string_view utf8) {
    // Code page 936 under the Strict strategy: any character without a GBK form makes the
    // conversion fail instead of turning into "?", which selects the UTF-8 branch below.
    ConvertResult gbk = TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 0, 936,
                                           CodecPolicy{.conservative = false, .strategy = EncodingStrategy::Strict});
    if (gbk.ok) return std::move(gbk.bytes);
    // The UTF-8 byte-order mark, which the converter strips and reads as the sign of UTF-8 input.
    std::string marked = "\xEF\xBB\xBF";
    marked.append(utf8);
    return marked;
}

std::string MarkdownFolder::stylesheetLink(std::string_view file) {
    std::string link = "\r\n<link rel=\"stylesheet\" media=\"all\" href=\"";
    link.append(file);
    link += "\" />\r\n";
    return link;
}

bool MarkdownFolder::convert(std::string_view utf8Text, const fs::path& output, std::string_view linkFile) {
    // Any failed step returns false at once. A converter that fails or is killed leaves `output`
    // as it was, because the read and rewrite are never reached.
    if (!writeFileAtomic(inputFile(), converterInput(utf8Text))) return false;
    const ProgramResult run = runProgram({converter().string(), inputFile().string(), output.string()}, limit_);
    if (!run.succeeded()) return false;
    std::string page;
    if (!readFile(output, page)) return false;
    // The link goes in front of the converter's own meta element: the page starts with CRLF, the
    // link, CRLF, then the meta line.
    return writeFileAtomic(output, stylesheetLink(linkFile) + page).ok;
}

bool MarkdownFolder::render(std::string_view utf8Text) {
    // The lock is held for the converter's whole run (up to limit_), so an export waits for a
    // running render and the reverse.
    std::lock_guard lock(convertMutex_);
    return convert(utf8Text, previewFile(), "temp.css");
}

MarkdownFolder::ExportResult MarkdownFolder::exportTo(std::string_view utf8Text, const fs::path& target) {
    std::lock_guard lock(convertMutex_);
    ExportResult result;
    const std::string stem = target.stem().string();
    // The link is relative: a target /x/notes.html gets href "notes.css", and the stylesheet is
    // then copied to /x/notes.css.
    if (!convert(utf8Text, exportScratchFile(), stem + ".css")) return result;
    result.page = copyFile(exportScratchFile(), target);
    // The stylesheet is copied only after the page; a missing temp.css leaves `stylesheet` false.
    if (result.page) result.stylesheet = copyFile(stylesheet(), target.parent_path() / (stem + ".css"));
    return result;
}

std::string MarkdownFolder::activeStyle() const {
    std::string bytes;
    if (!readFile(styleSettingFile(), bytes)) return {};
    // Written as program text; a file saved as UTF-8 by hand reads as well.
    bytes = std::string(TextCodec::stripBom(bytes));
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    // The conversion is only a UTF-8 validity test: valid UTF-8 is returned unchanged, and
    // anything else is read as ANSI, the form chooseStyle writes.
    ConvertResult strict = TextCodec::convert(bytes, TextEncoding::Utf8, TextEncoding::Utf16Le, 0, 0,
                                              CodecPolicy{.conservative = true, .strategy = EncodingStrategy::Strict});
    if (strict.ok) return bytes;
    return ansiToUtf8(bytes);
}

MarkdownStyleList MarkdownFolder::styleList() const {
    MarkdownStyleList list;
    // Compared byte by byte with ASCII tolower, so "Dark" ticks dark.css, but non-ASCII letters
    // must match exactly.
    const std::string active = lower(activeStyle());
    std::error_code error;
    std::size_t next = 0;
    // Filling stops at seven places, so further files do not appear; an iteration error ends the
    // loop and leaves the remaining places hidden.
    for (fs::directory_iterator it(styleFolder(), error), end; !error && it != end && next < list.size();
         it.increment(error)) {
        const fs::path& path = it->path();
        if (lower(path.extension().string()) != ".css") continue;
        if (!it->is_regular_file(error)) continue;
        MarkdownStyleEntry& entry = list[next++];
        entry.nameUtf8 = path.stem().string();
        entry.visible = true;
        entry.ticked = lower(entry.nameUtf8) == active;
    }
    return list;
}

bool MarkdownFolder::chooseStyle(std::string_view nameUtf8) {
    const std::string name(nameUtf8);
    // This path is used when no directory entry matches; the stem must match exactly while the
    // extension may be in any case, and the last match wins.
    fs::path source = styleFolder() / (name + ".css");
    // The list offers files whose extension is ".css" in any case.
    std::error_code error;
    for (fs::directory_iterator it(styleFolder(), error), end; !error && it != end; it.increment(error))
        if (it->path().stem().string() == name && lower(it->path().extension().string()) == ".css") source = it->path();
    if (!copyFile(source, stylesheet())) return false;
    // The name is stored in ANSI form, which activeStyle converts back to UTF-8.
    return writeFileAtomic(styleSettingFile(), utf8ToAnsi(name)).ok;
}

}  // namespace qm
