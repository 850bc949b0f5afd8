/*
 * Writes and removes the files that put one context-menu entry's verbs into three file managers.
 * These are a service menu listing all verbs with the entry's MIME types, and per verb a script
 * beside it, a script in the per-user scripts folder, and an action file with its own script copy.
 * enable first maps the field's extensions to MIME types through typeOf_, keeping only those that
 * have one; disable removes exactly the list filesOf gives. The texts come from verbScript,
 * serviceMenu and nemoAction.
 */
#include "shellintegration/FileManagerMenus.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "shellintegration/Quoting.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// Bits 0755: owner read, write and execute; group and others read and execute.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

// A case pattern matching "*.<extension>" in any letter case, as Windows
// matched extensions.
std::string casePattern(std::string_view extension) {
    // Letters become bracket pairs, e.g. "TXTv" gives "*.[tT][xX][tT][vV]"; other characters are
    // shell-quoted one by one so they match literally.
    std::string out = "*.";
    for (char c : extension) {
        char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        if (lower != upper)
            out += std::string("[") + lower + upper + "]";
        else
            out += shellSingleQuoted(std::string_view(&c, 1));
    }
    return out;
}

// The service menu and the Nemo action run their script from beside them.
std::string scriptName(const ContextVerb& verb) {
    return "quillmere-" + std::string(verb.id) + ".sh";
}

bool writeExecutable(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    WriteOptions options;
    options.followSymlink = false;  // a link planted in a shared folder never redirects the write
    if (!writeFileAtomic(path, text, options)) return false;
    // Dolphin runs service menus in the user's folder only when they are executable.
    fs::permissions(path, kExecutable, fs::perm_options::replace, ec);
    return !ec;
}

void removeIfEmpty(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
}

}  // namespace

// E.g. "TXT.ini..log" gives "TXT", "ini", "log"; letter case is kept.
std::vector<std::string> fileTypePieces(std::string_view field) {
    std::vector<std::string> out;
    for (std::string& piece : ansi::splitBytes(field, "."))
        if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

FileManagerMenus::FileManagerMenus(XdgLocations where, fs::path executable, TypeOf typeOf)
    : where_(std::move(where)), executable_(std::move(executable)), typeOf_(std::move(typeOf)) {}

// The glob list is moved into the lambda, so it stays fixed for this object's lifetime.
FileManagerMenus::FileManagerMenus(XdgLocations where, fs::path executable, MimeGlobs types)
    : FileManagerMenus(std::move(where), std::move(executable), [types = std::move(types)](std::string_view extension) {
          return types.typeOfExtension(extension);
      }) {}

fs::path FileManagerMenus::serviceMenuFolder() const {
    return where_.dataHome / "kio" / "servicemenus";
}
fs::path FileManagerMenus::nautilusFolder() const {
    return where_.dataHome / "nautilus" / "scripts" / "Quillmere";
}
fs::path FileManagerMenus::nemoFolder() const {
    return where_.dataHome / "nemo" / "actions";
}

// Relative paths become absolute against $PWD; files matching no extension pattern are skipped
// without output.
std::string FileManagerMenus::verbScript(const ContextVerb& verb, const std::vector<std::string>& extensions) const {
    std::string patterns;
    for (const std::string& extension : extensions) {
        if (!patterns.empty()) patterns += '|';
        patterns += casePattern(extension);
    }
    std::string argument;
    // The quoted prefix, "$f" and the quoted suffix touch with no space, so the shell hands them
    // to the editor as a single argument.
    if (!verb.prefix.empty()) argument += shellSingleQuoted(verb.prefix);
    argument += "\"$f\"";
    if (!verb.suffix.empty()) argument += shellSingleQuoted(verb.suffix);
    std::string text = "#!/bin/sh\n";
    text += "# Quillmere: " + std::string(verb.caption) + "\n";
    text += "# Each selected file goes to the editor as one argument; the editor runs the command.\n";
    text += "for f in \"$@\"; do\n";
    text += "  case \"$f\" in\n    /*) ;;\n    *) f=\"$PWD/$f\" ;;\n  esac\n";
    text += "  case \"$f\" in\n";
    text += "    " + patterns + ") " + shellSingleQuoted(executable_.string()) + " " + argument + " ;;\n";
    text += "  esac\ndone\n";
    return text;
}

// MimeType decides where the menu appears; each verb's action runs its script by absolute path,
// with %F passing all selected files at once.
std::string FileManagerMenus::serviceMenu(const ContextMenuEntry& entry,
                                          const std::vector<std::string>& mimeTypes) const {
    std::string text = "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    text += "MimeType=";
    for (const std::string& type : mimeTypes) text += type + ";";
    text += "\nActions=";
    for (const ContextVerb& verb : entry.verbs) text += std::string(verb.id) + ";";
    text += "\n";
    for (const ContextVerb& verb : entry.verbs) {
        text += "\n[Desktop Action " + std::string(verb.id) + "]\n";
        text += "Name=" + desktopStringValue(verb.caption) + "\n";
        text += "Icon=quillmere\n";
        const fs::path script = serviceMenuFolder() / scriptName(verb);
        text += "Exec=" + desktopStringValue(desktopExecLine({script.string()}, "%F")) + "\n";
    }
    return text;
}

std::string FileManagerMenus::nemoAction(const ContextVerb& verb, const std::vector<std::string>& extensions) const {
    std::string text = "[Nemo Action]\n";
    text += "Name=" + std::string(verb.caption) + "\n";
    text += "Comment=Quillmere\n";
    // "<...>" runs the script from the actions folder; Nemo quotes each path.
    text += "Exec=<" + scriptName(verb) + " %F>\n";
    text += "Quote=double\n";
    text += "Icon-Name=quillmere\n";
    text += "Selection=Any\n";
    text += "Extensions=";
    // Extensions are listed as given; the script still filters by its own letter-case-insensitive
    // patterns.
    for (const std::string& extension : extensions) text += extension + ";";
    text += "\n";
    return text;
}

// Needs at least one verb: the service menu is named after the first verb's id and stays first,
// because enable writes front() as the service menu.
std::vector<fs::path> FileManagerMenus::filesOf(const ContextMenuEntry& entry) const {
    std::vector<fs::path> files;
    files.push_back(serviceMenuFolder() / ("quillmere-" + std::string(entry.verbs.front().id) + ".desktop"));
    for (const ContextVerb& verb : entry.verbs) {
        files.push_back(serviceMenuFolder() / scriptName(verb));
        // Named by caption, so two verbs with one caption share this file.
        files.push_back(nautilusFolder() / std::string(verb.caption));
        files.push_back(nemoFolder() / ("quillmere-" + std::string(verb.id) + ".nemo_action"));
        files.push_back(nemoFolder() / scriptName(verb));
    }
    return files;
}

// Extensions are deduplicated by exact spelling and types by string, so "TXT" and "txt" both stay
// when each has a type.
bool FileManagerMenus::enable(const ContextMenuEntry& entry, std::string_view field) {
    std::vector<std::string> extensions;
    std::vector<std::string> mimeTypes;
    for (const std::string& piece : fileTypePieces(field)) {
        std::string type = typeOf_(piece);
        if (type.empty()) continue;
        if (std::find(extensions.begin(), extensions.end(), piece) == extensions.end()) extensions.push_back(piece);
        if (std::find(mimeTypes.begin(), mimeTypes.end(), type) == mimeTypes.end()) mimeTypes.push_back(type);
    }
    if (extensions.empty()) return false;

    // Each write comes before "&& ok", so one failure never skips the later writes; every file is
    // made executable, the menu and action files included.
    bool ok = writeExecutable(filesOf(entry).front(), serviceMenu(entry, mimeTypes));
    for (const ContextVerb& verb : entry.verbs) {
        const std::string script = verbScript(verb, extensions);
        ok = writeExecutable(serviceMenuFolder() / scriptName(verb), script) && ok;
        ok = writeExecutable(nautilusFolder() / std::string(verb.caption), script) && ok;
        ok = writeExecutable(nemoFolder() / ("quillmere-" + std::string(verb.id) + ".nemo_action"),
                             nemoAction(verb, extensions)) &&
             ok;
        ok = writeExecutable(nemoFolder() / scriptName(verb), script) && ok;
    }
    return ok;
}

// Removing a file that does not exist sets no error, so a partly enabled entry still disables with
// true.
bool FileManagerMenus::disable(const ContextMenuEntry& entry) {
    bool ok = true;
    for (const fs::path& file : filesOf(entry)) {
        std::error_code ec;
        fs::remove(file, ec);
        if (ec) ok = false;
    }
    // The folders enabling may have created, deepest first.
    for (const fs::path& folder :
         {serviceMenuFolder(), serviceMenuFolder().parent_path(), nautilusFolder(), nautilusFolder().parent_path(),
          nautilusFolder().parent_path().parent_path(), nemoFolder(), nemoFolder().parent_path()})
        removeIfEmpty(folder);
    // Folders left behind do not affect the result; only files that stayed do.
    return ok;
}

}  // namespace qm
