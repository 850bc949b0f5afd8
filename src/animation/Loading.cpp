/*
 * Sorts a dropped path into a source kind, splits a playlist's command text into argument words
 * without any shell, and keeps in memory which command texts the user confirmed for which
 * playlist. classifySource and splitCommandLine are free functions with no shared state;
 * CommandConsent stores its confirmations as playlist and command pairs.
 */
#include "animation/Loading.h"

#include <algorithm>
#include <system_error>

#include "base/AnsiText.h"

namespace qm::animation {

SourceKind classifySource(const std::filesystem::path& path) {
    // One error code serves every filesystem query, so a query that fails counts as false instead
    // of throwing.
    std::error_code ec;
    // The extension is compared upper-cased, so ".txtList" and ".TXTLIST" both count as a
    // playlist; these extension tests run before any folder test.
    std::string extension = ansi::upperAscii(path.extension().string());
    if (extension == ".TXTLIST") return SourceKind::Playlist;
    if (extension == ".TXTV") return SourceKind::Packaged;
    // A folder counts only when 0.TXTlist is a regular file inside it; any other folder is no
    // regular file and ends as Missing.
    if (std::filesystem::is_directory(path, ec) && std::filesystem::is_regular_file(path / "0.TXTlist", ec))
        return SourceKind::PackagedFolder;
    for (const char* image : {".JPG", ".JPEG", ".BMP", ".PNG", ".GIF"})
        if (extension == image) return SourceKind::Image;
    // The image test must come first, as image files are regular files too; every other existing
    // regular file falls to Video.
    if (std::filesystem::is_regular_file(path, ec)) return SourceKind::Video;
    return SourceKind::Missing;
}

std::optional<std::vector<std::string>> splitCommandLine(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        // inWord, not an empty word, decides whether a word ends, so '' or "" yields an empty word
        // rather than nothing.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            // Single quotes take everything up to the next quote as is, backslashes included, and
            // i jumps to the closing quote: a'b c'd gives the one word "ab cd".
            size_t end = command.find('\'', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            word.append(command.substr(i + 1, end - i - 1));
            i = end;
            inWord = true;
        } else if (c == '"') {
            size_t j = i + 1;
            for (;; ++j) {
                if (j >= command.size()) return std::nullopt;
                if (command[j] == '"') break;
                // Inside double quotes a backslash escapes only the four listed characters; before
                // any other it is kept, and a backslash just before the text's end leads to the
                // open-quote failure.
                if (command[j] == '\\' && j + 1 < command.size() &&
                    std::string_view("\"\\$`").find(command[j + 1]) != std::string_view::npos)
                    ++j;
                word += command[j];
            }
            i = j;
            inWord = true;
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

bool CommandConsent::allowed(const std::string& playlist, const std::string& command) const {
    // Both texts must match exactly, so an edited command or another playlist string finds no
    // pair.
    return std::find(allowed_.begin(), allowed_.end(), std::pair{playlist, command}) != allowed_.end();
}

void CommandConsent::allow(const std::string& playlist, const std::string& command) {
    // Checked first so each pair is stored once, however often it is allowed.
    if (!allowed(playlist, command)) allowed_.emplace_back(playlist, command);
}

}  // namespace qm::animation
