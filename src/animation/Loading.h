#pragma once
// What a dropped path is, and how a playlist's command line becomes an
// argument vector.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::animation {

enum class SourceKind {
    Playlist,        // ".TXTlist", any case
    Packaged,        // ".TXTv", any case
    PackagedFolder,  // a folder holding "0.TXTlist"
    Image,           // jpg, jpeg, bmp, png, gif
    Video,           // any other existing file
    Missing,
};

SourceKind classifySource(const std::filesystem::path& path);

// Shell-like words: blanks separate; '…' keeps everything literally;
// "…" keeps blanks, with \" \\ \$ \` as escapes; a backslash outside
// quotes takes the next character literally. Nothing is expanded and no
// shell ever sees the text. Nothing when a quote is left open.
std::optional<std::vector<std::string>> splitCommandLine(std::string_view command);

// Which playlist commands the user allowed to run, one confirmation per
// playlist file and command text: a downloaded animation must not start a
// program unasked, and an edited command asks again.
class CommandConsent {
public:
    bool allowed(const std::string& playlist, const std::string& command) const;
    void allow(const std::string& playlist, const std::string& command);

private:
    std::vector<std::pair<std::string, std::string>> allowed_;
};

}  // namespace qm::animation
