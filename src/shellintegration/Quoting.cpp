/*
 * Escapes text for four written formats: Desktop Entry Exec arguments, desktop-entry string
 * values, POSIX single-quoted shell words and XML text. Each function walks the input byte by byte
 * and appends to a new string, so multi-byte UTF-8 sequences pass through unchanged, and
 * desktopExecLine builds its line from desktopExecArgument.
 */
#include "shellintegration/Quoting.h"

namespace qm {

std::string desktopExecArgument(std::string_view argument) {
    static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
    // An empty argument is quoted as well, so it still counts as an argument: it becomes "" rather
    // than nothing. Example: a b becomes "a b".
    const bool quote = argument.empty() || argument.find_first_of(reserved) != std::string_view::npos;
    std::string out;
    if (quote) out += '"';
    for (char c : argument) {
        // These escapes only matter inside quotes, because a bare argument never holds any of the
        // four: each of them is in reserved.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        // The percent sign is doubled whether or not the argument is quoted: 50% stays bare as
        // 50%%, and "a 50%" becomes "a 50%%".
        if (c == '%') out += '%';
    }
    if (quote) out += '"';
    return out;
}

std::string desktopExecLine(const std::vector<std::string>& arguments, std::string_view fieldCode) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += desktopExecArgument(argument);
    }
    if (!fieldCode.empty()) {
        line += ' ';
        line += fieldCode;
    }
    return line;
}

std::string desktopStringValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string shellSingleQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // Ends the quote, writes an escaped quote, then reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace qm
