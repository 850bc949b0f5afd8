/*
 * Parses the [Desktop Entry] group of a desktop file line by line into a DesktopEntry, undoing
 * value escapes, then splits its Exec line into arguments, removes quoting, drops arguments that
 * are whole file codes and expands %c, %k and %%.
 */
#include "extensions/DesktopEntry.h"

#include <algorithm>
#include <array>

#include "base/AnsiText.h"

namespace qm {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The escapes of string values: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end of the value is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // Unknown escapes keep both characters, so \x stays \x.
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

// Field codes that stand for the files or URLs an entry is started with.
bool isFileCode(std::string_view arg) {
    static constexpr std::array<std::string_view, 11> codes = {"%f", "%F", "%u", "%U", "%d", "%D",
                                                               "%n", "%N", "%v", "%m", "%i"};
    // Only an argument that is exactly one of these codes is dropped; inside a longer argument
    // such as --file=%f, expandCodes removes the code and leaves --file=.
    return std::find(codes.begin(), codes.end(), arg) != codes.end();
}

std::string expandCodes(std::string_view arg, const DesktopEntry& entry, std::string_view entryFile) {
    std::string out;
    for (size_t i = 0; i < arg.size(); ++i) {
        // A lone % at the end of an argument is kept.
        if (arg[i] != '%' || i + 1 == arg.size()) {
            out += arg[i];
            continue;
        }
        switch (arg[++i]) {
            case '%':
                out += '%';
                break;
            case 'c':
                out += entry.name;
                break;
            case 'k':
                out += entryFile;
                break;
            default:
                break;  // other codes expand to nothing here
        }
    }
    return out;
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool found = false;
    for (const std::string& raw : ansi::splitBytes(text, "\n")) {
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any later group header ends the group and the keys after it are ignored; found stays
            // true once the group was seen, even if it held no keys.
            inGroup = line == "[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq));
        std::string value = unescapeValue(trim(line.substr(eq + 1)));
        // Keys are compared exactly, so localised keys like Name[de] are skipped and a repeated
        // key keeps its last value; Terminal is true only for the exact text "true".
        if (key == "Type")
            entry.type = value;
        else if (key == "Name")
            entry.name = value;
        else if (key == "Exec")
            entry.exec = value;
        else if (key == "Path")
            entry.path = value;
        else if (key == "Terminal")
            entry.terminal = value == "true";
    }
    if (!found) return std::nullopt;
    return entry;
}

std::optional<std::vector<std::string>> desktopExecArguments(const DesktopEntry& entry, std::string_view entryFile) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;
    const std::string& exec = entry.exec;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (c == ' ' || c == '\t') {
            if (inArg) args.push_back(std::move(current));
            current.clear();
            inArg = false;
        } else if (c == '"') {
            inArg = true;
            for (++i;; ++i) {
                if (i >= exec.size()) return std::nullopt;  // unterminated quote
                if (exec[i] == '"') break;
                // Inside quotes a backslash escapes only a quote, backtick, dollar or backslash;
                // before any other character it is kept.
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                current += exec[i];
            }
        } else {
            inArg = true;
            current += c;
        }
    }
    if (inArg) args.push_back(std::move(current));

    std::vector<std::string> result;
    for (const std::string& arg : args) {
        // Quoting is undone before codes are expanded; for Exec=app --title "%c" %U the result is
        // app, --title and the entry's name.
        if (isFileCode(arg)) continue;
        result.push_back(expandCodes(arg, entry, entryFile));
    }
    // An empty first argument names no program, so it counts as failure.
    if (result.empty() || result.front().empty()) return std::nullopt;
    return result;
}

}  // namespace qm
