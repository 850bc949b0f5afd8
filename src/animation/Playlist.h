#pragma once
// A character animation's playlist: the player's settings and the frame
// list, read from and written to the `TXTList` form, and its packaged form
// (a folder with "0.TXTlist", "0.mp3" and the frames in "f").
//
// Everything here is UTF-8. The file itself is written as ANSI (GBK) when
// that keeps every character and as UTF-8 otherwise, and is read with
// encoding detection, so a frame path GBK cannot hold is never lost.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::animation {

struct PlayerSettings {
    bool fixedDuration = true;  // "指定时长"; false: "指定帧间隔"
    long long durationMs = 2000;
    long long intervalMs = 10;
    long long skip = 1;
    std::string music;    // "播放音乐"
    std::string command;  // "命令行"
    bool operator==(const PlayerSettings&) const = default;
};

struct Playlist {
    PlayerSettings settings;
    std::string frameList;  // the frame paths, CR LF separated
};

inline constexpr std::string_view kFrameListMarker = "===帧列表===";

// Settings from the keys of section "TXTList" (INI rules, any order);
// the frame list is the text after the first marker, the line break right
// after it not being part of the list. Missing keys keep the defaults,
// except the mode, which is fixed duration only for "真".
Playlist parsePlaylist(std::string_view utf8);
// The header lines and the frame list, CR LF separated, UTF-8.
std::string formatPlaylist(const Playlist& playlist);

// File bytes (any mark, ANSI or UTF-8) to UTF-8 and back.
std::string decodeFileText(std::string_view bytes);
std::string encodeForFile(std::string_view utf8);

bool readPlaylistFile(const std::filesystem::path& file, Playlist& playlist);
bool writePlaylistFile(const std::filesystem::path& file, const Playlist& playlist);

// The lines of a frame list (CR LF or LF); a final line break ends the
// last line rather than starting an empty one.
std::vector<std::string> frameLines(std::string_view frameList);
std::string joinLines(const std::vector<std::string>& lines);

// A path of the playlist: a leading "%" stands for the base folder; the
// rest of such a relative path may use Windows separators.
std::filesystem::path resolvePath(std::string_view stored, const std::filesystem::path& base);
// "%" resolved inside a command line (every occurrence, as written).
std::string resolveCommand(std::string_view command, const std::filesystem::path& base);

// The packaged form of `playlist` (its "%" paths relative to `base`) in
// `folder`: music copied to folder/0.mp3 (then "%0.mp3"), frames copied to
// folder/f under their own names and listed as "%f\" + name, the result
// written as folder/0.TXTlist. Copy failures are not reported; frames with
// equal names overwrite each other. The paths resolve against the folder
// the sequence was loaded from, so a playlist of relative frames packages
// the frames it plays, wherever the package goes.
bool packagePlaylist(Playlist playlist, const std::filesystem::path& base, const std::filesystem::path& folder);

// A `TXTv` file is a ZIP archive of a packaged folder. Opening extracts it
// into `folder` (entries that would land outside it are refused) and
// gives folder/0.TXTlist, or nothing when the archive has none at its root.
// An archive with an entry outside the folder, or one too large, is not
// used at all (what was extracted is removed; `error` says why).
std::optional<std::filesystem::path> openPackagedAnimation(const std::filesystem::path& txtv,
                                                           const std::filesystem::path& folder,
                                                           std::string* error = nullptr);
// Packages into `staging` (emptied first) and compresses its content into `txtv`.
bool writePackagedAnimation(const Playlist& playlist, const std::filesystem::path& base,
                            const std::filesystem::path& staging, const std::filesystem::path& txtv);

// The information fields.
struct PlaylistEstimate {
    long long frameCount = 0;
    long long shownFrames = 0;
    long long expectedMs = 0;       // what "预计时长" shows
    long long framesPerSecond = 0;  // fixed duration only
};
PlaylistEstimate estimate(const PlayerSettings& settings, long long frameCount);
// Milliseconds as seconds followed by "s" ("2s", "2.97s").
std::string secondsText(long long ms);

}  // namespace qm::animation
