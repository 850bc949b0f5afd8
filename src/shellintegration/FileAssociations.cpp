/*
 * Makes a program open files of one extension: a hidden desktop entry for the program, the
 * extension's MIME type pointed at that entry in mimeapps.list, and a MIME package of its own when
 * no installed glob names the extension. associate and removeAssociation read mimeapps.list
 * through MimeAppsList, change one key in the default-applications group and write the file back
 * atomically. The desktop entry is the only stored state: it records the replaced default and
 * whether the group was created, and removal reads both back through recorded().
 */
#include "shellintegration/FileAssociations.h"

#include "base/FileIO.h"
#include "extensions/DesktopEntry.h"
#include "shellintegration/MimeAppsList.h"
#include "shellintegration/Quoting.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

constexpr std::string_view kDefaults = "Default Applications";
// This key and the next live only in the desktop entry, so deleting the entry forgets what removal
// should restore.
constexpr std::string_view kPreviousKey = "X-Quillmere-Previous-Default";
constexpr std::string_view kMadeGroupKey = "X-Quillmere-Made-Group";

// ASCII-only; other bytes, UTF-8 sequences included, pass through unchanged.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool equalsLower(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// Errors creating the parent folders are ignored; only the atomic write's result is returned, and
// a symlink at the path is not followed.
WriteResult writeConfig(const fs::path& path, std::string_view text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    WriteOptions options;
    options.followSymlink = false;
    return writeFileAtomic(path, text, options);
}

// Lowercased, so "TXTlist" and "txtlist" name one type, just as entryName and packagePath give one
// file name for both spellings.
std::string ownType(std::string_view extension) {
    return "application/x-quillmere-" + lower(extension);
}

}  // namespace

const std::vector<std::string>& associationExtensions() {
    static const std::vector<std::string> list = {"txt", "ini", "log", "lrc", "Tovra", "qutxt", "TXTlist", "TXTv"};
    return list;
}

FileAssociations::FileAssociations(XdgLocations where, fs::path iconFolder, ToolRunner& runner)
    : where_(std::move(where)), iconFolder_(std::move(iconFolder)), runner_(runner) {}

std::string FileAssociations::entryName(std::string_view extension) {
    return "quillmere-" + lower(extension) + ".desktop";
}

fs::path FileAssociations::entryPath(std::string_view extension) const {
    return where_.dataHome / "applications" / entryName(extension);
}

fs::path FileAssociations::packagePath(std::string_view extension) const {
    return where_.dataHome / "mime" / "packages" / ("quillmere-" + lower(extension) + ".xml");
}

fs::path FileAssociations::mimeAppsPath() const {
    return where_.configHome / "mimeapps.list";
}

// The installed globs are read again on every call, so a database rebuilt since the last call is
// seen at once.
std::string FileAssociations::mimeTypeOf(std::string_view extension) const {
    std::string type = MimeGlobs::load(where_).typeOfExtension(extension);
    // Our own type before the MIME database has been rebuilt (or without the tool).
    std::error_code ec;
    if (type.empty() && fs::exists(packagePath(extension), ec)) type = ownType(extension);
    return type;
}

std::string_view FileAssociations::descriptionOf(std::string_view extension) {
    if (equalsLower(extension, "txt")) return "文本文档";
    if (equalsLower(extension, "TXTv")) return "字符视频";
    if (equalsLower(extension, "TXTlist")) return "字符视频播放序列";
    if (equalsLower(extension, "qutxt")) return "压缩的文本文档";
    return {};
}

// Only qutxt, TXTlist and TXTv look for a picture file; a missing folder or no matching file falls
// through to the theme icon names below.
std::string FileAssociations::iconOf(std::string_view extension) const {
    for (std::string_view own : {"qutxt", "TXTlist", "TXTv"}) {
        if (!equalsLower(extension, own)) continue;
        // The file as it is spelt in the folder ("TXTList.ico"); a desktop
        // entry must never name a picture that is not there.
        const std::string wanted = std::string(own) + ".ico";
        std::error_code ec;
        // The first regular file whose name equals "<ext>.ico" ignoring case wins, and its full
        // path becomes the icon; an unreadable folder yields no entries.
        for (const fs::directory_entry& entry : fs::directory_iterator(iconFolder_, ec))
            if (equalsLower(entry.path().filename().string(), wanted) && entry.is_regular_file(ec))
                return entry.path().string();
    }
    if (equalsLower(extension, "ini")) return "preferences-system";
    return "text-x-generic";
}

// A shared-mime-info package that defines the program's own type as a text/plain subclass, with
// the description (else the bare extension) as its comment and one "*.<ext>" glob in the caller's
// spelling.
std::string FileAssociations::mimePackage(std::string_view extension) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + xmlEscaped(ownType(extension)) + "\">\n";
    std::string_view description = descriptionOf(extension);
    text += "    <comment>" + xmlEscaped(description.empty() ? std::string(extension) : std::string(description)) +
            "</comment>\n";
    text += "    <sub-class-of type=\"text/plain\"/>\n";
    text += "    <glob pattern=\"*." + xmlEscaped(extension) + "\"/>\n";
    text += "  </mime-type>\n</mime-info>\n";
    return text;
}

// The entry is hidden from menus and opens one file per launch through %f; besides the standard
// keys it carries the records that removal relies on.
std::string FileAssociations::desktopEntry(std::string_view extension, const fs::path& program,
                                           std::string_view mimeType, std::string_view previousDefault,
                                           bool madeGroup) const {
    std::string name = program.filename().string();
    std::string text = "[Desktop Entry]\nType=Application\n";
    text += "Name=" + desktopStringValue(name.empty() ? "Quillmere" : name) + "\n";
    std::string_view description = descriptionOf(extension);
    if (!description.empty()) text += "Comment=" + desktopStringValue(description) + "\n";
    text += "Exec=" + desktopStringValue(desktopExecLine({program.string()}, "%f")) + "\n";
    text += "Icon=" + desktopStringValue(iconOf(extension)) + "\n";
    text += "MimeType=" + std::string(mimeType) + ";\n";
    text += "NoDisplay=true\nTerminal=false\n";
    // Written even when empty; removal treats an empty value like a missing one and drops the key.
    text += std::string(kPreviousKey) + "=" + desktopStringValue(previousDefault) + "\n";
    if (madeGroup) text += std::string(kMadeGroupKey) + "=true\n";
    return text;
}

std::optional<std::string> FileAssociations::recordedPreviousDefault(std::string_view extension) const {
    return recorded(extension, kPreviousKey);
}

// Returns nullopt when the entry cannot be read or no line of its [Desktop Entry] group starts
// with "key="; the first such line wins.
std::optional<std::string> FileAssociations::recorded(std::string_view extension, std::string_view key) const {
    std::string text;
    if (!readFile(entryPath(extension), text)) return std::nullopt;
    bool inGroup = false;
    std::string prefix = std::string(key) + "=";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.front() == '[') inGroup = line == "[Desktop Entry]";
        if (inGroup && line.substr(0, prefix.size()) == prefix) {
            // The value was written with desktopStringValue; parseDesktopEntry's unescaping undoes it.
            auto entry = parseDesktopEntry("[Desktop Entry]\nName=" + std::string(line.substr(prefix.size())));
            // A value the parser rejects reads as an empty string, not as missing.
            return entry ? entry->name : std::string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Tools that are not available are skipped; the MIME database is rebuilt only when a package was
// just written.
void FileAssociations::refreshCaches(bool mimeDatabase) {
    if (mimeDatabase && runner_.available("update-mime-database"))
        runner_.run({"update-mime-database", (where_.dataHome / "mime").string()});
    if (runner_.available("update-desktop-database"))
        runner_.run({"update-desktop-database", (where_.dataHome / "applications").string()});
}

bool FileAssociations::associate(std::string_view extension, const fs::path& program) {
    std::error_code ec;
    if (program.empty() || !fs::is_regular_file(program, ec)) return false;

    bool packageWritten = false;
    // Empty means no glob knows the extension and no package exists yet, so one is written and the
    // program's own type is used.
    std::string type = mimeTypeOf(extension);
    if (type.empty()) {
        if (!writeConfig(packagePath(extension), mimePackage(extension))) return false;
        packageWritten = true;
        type = ownType(extension);
    }

    std::string mimeAppsText;
    readFile(mimeAppsPath(), mimeAppsText);
    MimeAppsList list(mimeAppsText);
    const std::string ours = entryName(extension);
    std::string previous = list.value(kDefaults, type).value_or("");
    // Associating again must not record ourselves as what came before.
    if (previous == ours || previous == ours + ";") previous = recordedPreviousDefault(extension).value_or("");

    // The record of a group an association made passes to every later one,
    // so whichever is removed last takes the group away.
    bool madeGroup = list.set(kDefaults, type, ours + ";");
    // E.g. txt's association made the group and recorded true; set() returns false for ini, but
    // reading txt's entry makes ini's flag true as well.
    for (const std::string& other : associationExtensions())
        madeGroup = madeGroup || recorded(other, kMadeGroupKey) == "true";
    // The entry is written before mimeapps.list, so the list never names an entry that is not
    // there; a failure after this leaves the entry in place.
    if (!writeConfig(entryPath(extension), desktopEntry(extension, program, type, previous, madeGroup))) return false;
    if (!writeConfig(mimeAppsPath(), list.text())) return false;
    refreshCaches(packageWritten);
    return true;
}

// mimeapps.list changes only while the default is still this entry, with or without a trailing
// ";"; a default the user has changed since is kept.
bool FileAssociations::removeAssociation(std::string_view extension) {
    const std::string type = mimeTypeOf(extension);
    const std::string ours = entryName(extension);
    std::string mimeAppsText;
    readFile(mimeAppsPath(), mimeAppsText);
    MimeAppsList list(mimeAppsText);
    std::string current = type.empty() ? std::string() : list.value(kDefaults, type).value_or("");
    if (!type.empty() && (current == ours || current == ours + ";")) {
        std::string previous = recordedPreviousDefault(extension).value_or("");
        // No recorded default drops the key, and also the group when this entry recorded making
        // it; otherwise the recorded value is put back verbatim.
        if (previous.empty())
            list.remove(kDefaults, type, recorded(extension, kMadeGroupKey) == "true");
        else
            list.set(kDefaults, type, previous);
        if (!writeConfig(mimeAppsPath(), list.text())) return false;
    }
    std::error_code ec;
    // Removed whether or not the default was ours; a failed removal does not change the result,
    // and any MIME package stays.
    fs::remove(entryPath(extension), ec);
    refreshCaches(false);
    return true;
}

}  // namespace qm
