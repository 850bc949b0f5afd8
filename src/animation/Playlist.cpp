/*
 * Reads and writes playlist text, converts it between file bytes and UTF-8, resolves its "%" paths
 * and packs a playlist into a folder or a TXTv ZIP archive. Reading runs bytes through
 * decodeFileText into parsePlaylist; writing runs formatPlaylist through encodeForFile into an
 * atomic write. packagePlaylist copies music and frames beside the new 0.TXTlist;
 * writePackagedAnimation empties a staging folder, packages into it and compresses it, and
 * openPackagedAnimation unpacks and clears the target folder when unpacking fails. estimate and
 * secondsText turn settings into the information fields.
 */
#include "animation/Playlist.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "base/FileIO.h"
#include "base/ZipArchive.h"
#include "codec/TextCodec.h"
#include "settings/IniDocument.h"

namespace qm::animation {

namespace {

// The section parsePlaylist reads; formatPlaylist writes the same name as its literal header line.
constexpr std::string_view kSection = "TXTList";

// Example: " 120ms" gives 120, "abc" gives 0 and a missing key gives the fallback; a value too
// large for long long also gives 0.
long long number(const IniDocument& ini, std::string_view key, long long fallback) {
    auto value = ini.value(kSection, key);
    if (!value) return fallback;
    // The leading number, as the fields take it; no digits gives 0.
    std::string_view text = *value;
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    long long result = 0;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), result);
    (void)ptr;
    return ec == std::errc{} ? result : 0;
}

bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes;
    // Short-circuits, so a failed read writes nothing; the whole file is held in memory.
    return readFile(from, bytes) && writeFileAtomic(to, bytes).ok;
}

}  // namespace

Playlist parsePlaylist(std::string_view utf8) {
    Playlist playlist;
    IniDocument ini(utf8);
    PlayerSettings& s = playlist.settings;
    // Only the exact text 真 selects fixed duration; anything else, a missing key included, gives
    // fixed interval although the default is true.
    s.fixedDuration = ini.read(kSection, "时长类型") == "真";
    s.durationMs = number(ini, "指定播放时长", s.durationMs);
    s.intervalMs = number(ini, "间隔时间", s.intervalMs);
    s.skip = number(ini, "跳帧", s.skip);
    s.music = ini.read(kSection, "播放音乐");
    s.command = ini.read(kSection, "命令行");
    // The marker is searched in the raw text, not through the INI parser, so the frame list keeps
    // its lines exactly, even ones that look like keys.
    size_t marker = utf8.find(kFrameListMarker);
    if (marker != std::string_view::npos) {
        std::string_view rest = utf8.substr(marker + kFrameListMarker.size());
        // Exactly one line break after the marker is dropped; formatPlaylist writes CR LF there,
        // so parsing its output gives back the same frameList.
        if (rest.starts_with("\r\n"))
            rest.remove_prefix(2);
        else if (rest.starts_with("\n"))
            rest.remove_prefix(1);
        playlist.frameList = std::string(rest);
    }
    return playlist;
}

std::string formatPlaylist(const Playlist& playlist) {
    const PlayerSettings& s = playlist.settings;
    std::string text;
    // Each header line, the marker's included, ends in CR LF; the frame list follows unchanged,
    // with no line break added.
    auto line = [&text](std::string_view a, std::string_view b = {}) { text.append(a).append(b).append("\r\n"); };
    line("[TXTList]");
    line("时长类型=", s.fixedDuration ? "真" : "假");
    line("指定播放时长=", std::to_string(s.durationMs));
    line("间隔时间=", std::to_string(s.intervalMs));
    line("跳帧=", std::to_string(s.skip));
    line("----------");
    line("播放音乐=", s.music);
    line("命令行=", s.command);
    line(kFrameListMarker);
    text += playlist.frameList;
    return text;
}

std::string decodeFileText(std::string_view bytes) {
    // The encoding is chosen from the bytes themselves; kDefaultAnsiCodePage applies when they are
    // taken as ANSI.
    TextEncoding encoding = TextCodec::detect(bytes);
    return TextCodec::decode(bytes, encoding, kDefaultAnsiCodePage).utf8;
}

std::string encodeForFile(std::string_view utf8) {
    // Strict encoding reports whether any character was lost; only then is the UTF-8 text written
    // instead, so a path outside the code page survives.
    EncodedText ansi = TextCodec::encode(utf8, TextEncoding::Ansi, kDefaultAnsiCodePage, EncodingStrategy::Strict);
    if (ansi.lossless()) return ansi.bytes;
    return std::string(utf8);
}

bool readPlaylistFile(const std::filesystem::path& file, Playlist& playlist) {
    std::string bytes;
    if (!readFile(file, bytes)) return false;
    // A file that reads but holds no TXTList keys still gives true, with default settings and an
    // empty frame list.
    playlist = parsePlaylist(decodeFileText(bytes));
    return true;
}

bool writePlaylistFile(const std::filesystem::path& file, const Playlist& playlist) {
    return writeFileAtomic(file, encodeForFile(formatPlaylist(playlist))).ok;
}

std::vector<std::string> frameLines(std::string_view frameList) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < frameList.size()) {
        // Example: a CR LF b CR LF gives "a" and "b"; a LF LF b keeps the empty middle line; an
        // empty list gives no lines.
        size_t end = frameList.find('\n', start);
        std::string_view line = frameList.substr(start, end == std::string_view::npos ? end : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Separators go only between lines, so joining what frameLines split drops a final line
        // break and turns LF into CR LF.
        if (i) text += "\r\n";
        text += lines[i];
    }
    return text;
}

std::filesystem::path resolvePath(std::string_view stored, const std::filesystem::path& base) {
    // A path without "%" is returned as stored, not joined to base.
    if (!stored.starts_with('%')) return std::filesystem::path(std::string(stored));
    std::string relative(stored.substr(1));
    // Example: "%\f\1.txt" becomes base/"f/1.txt"; leading separators are stripped because joining
    // a rooted path would replace base.
    for (char& c : relative)
        if (c == '\\') c = '/';
    while (relative.starts_with('/')) relative.erase(0, 1);
    return base / relative;
}

std::string resolveCommand(std::string_view command, const std::filesystem::path& base) {
    std::string result;
    // Every "%", not only a leading one, becomes the base folder plus a slash: "%play.exe %a.txt"
    // gives base/play.exe base/a.txt.
    std::string prefix = base.string() + "/";
    for (char c : command) {
        if (c == '%')
            result += prefix;
        else
            result += c;
    }
    return result;
}

bool packagePlaylist(Playlist playlist, const std::filesystem::path& source, const std::filesystem::path& folder) {
    std::error_code ec;
    // Made before any copy; a failure here shows only as failed copies or a failed final write.
    std::filesystem::create_directories(folder / "f", ec);
    if (!playlist.settings.music.empty()) {
        // The music gets the fixed name 0.mp3 whatever its source name, and the setting is
        // rewritten to point there.
        copyFile(resolvePath(playlist.settings.music, source), folder / "0.mp3");
        playlist.settings.music = "%0.mp3";
    }
    std::vector<std::string> lines;
    for (const std::string& line : frameLines(playlist.frameList)) {
        std::filesystem::path frame = resolvePath(line, source);
        std::string name = frame.filename().string();
        copyFile(frame, folder / "f" / name);
        // Stored with a Windows separator; resolvePath turns it back into base/f/name when
        // loading.
        lines.push_back("%f\\" + name);
    }
    playlist.frameList = joinLines(lines);
    // Only this write decides the result; the copy results are dropped.
    return writePlaylistFile(folder / "0.TXTlist", playlist);
}

namespace {

// What the user reads when a TXTv cannot be unpacked: the ZIP layer's
// reason, which is for logs, told in Chinese.
std::string unpackProblem(const std::filesystem::path& txtv, const ZipResult& result) {
    // The ZIP layer's English reason is matched by prefix; the entry name after this prefix is
    // quoted to the user.
    constexpr std::string_view kOutside = "entry outside the target folder refused: ";
    std::string text = "无法载入 TXTv 动画文件 " + txtv.filename().string() + "：";
    if (result.error.starts_with(kOutside))
        return text + "其中的条目 " + result.error.substr(kOutside.size()) + " 指向目标文件夹以外，已拒绝解压。";
    if (result.limitExceeded) return text + "解压后的内容过大，已拒绝解压。";
    if (result.error.starts_with("not a ZIP archive")) return text + "不是有效的 ZIP 压缩包。";
    if (result.error.starts_with("cannot write") || result.error.starts_with("cannot create"))
        return text + "无法写入临时文件夹。";
    return text + "文件已损坏，无法解压。";
}

}  // namespace

std::optional<std::filesystem::path> openPackagedAnimation(const std::filesystem::path& txtv,
                                                           const std::filesystem::path& folder, std::string* error) {
    // One entry per frame: three hours of a 25-frame video is 270,000
    // frames, far past what a document archive may hold.
    ZipLimits limits;
    // Raised for archives holding one entry per frame; the other ZipLimits fields keep their
    // defaults.
    limits.maxEntries = 300000;
    ZipResult extracted = ZipArchive::extractAll(txtv, folder, limits);
    std::error_code ec;
    if (!extracted.ok) {
        if (error) *error = unpackProblem(txtv, extracted);
        // Every entry of the target folder is removed, not only what this extraction wrote, so the
        // folder should serve this archive alone.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            std::filesystem::remove_all(entry.path(), ec);
        return std::nullopt;
    }
    std::filesystem::path playlist = folder / "0.TXTlist";
    // An archive without 0.TXTlist at its root gives nothing and no error text, and its extracted
    // files stay.
    if (!std::filesystem::is_regular_file(playlist, ec)) return std::nullopt;
    return playlist;
}

bool writePackagedAnimation(const Playlist& playlist, const std::filesystem::path& base,
                            const std::filesystem::path& staging, const std::filesystem::path& txtv) {
    std::error_code ec;
    // Emptied first so files of an earlier package cannot end up in this archive.
    std::filesystem::remove_all(staging, ec);
    std::filesystem::create_directories(staging / "f", ec);
    if (!packagePlaylist(playlist, base, staging)) return false;
    return ZipArchive::compressFolder(staging, txtv).ok;
}

PlaylistEstimate estimate(const PlayerSettings& settings, long long frameCount) {
    PlaylistEstimate e;
    e.frameCount = frameCount;
    if (settings.fixedDuration) {
        e.shownFrames = frameCount;
        e.expectedMs = settings.durationMs;
        // Truncated: 51 frames over 2000 ms gives 25 frames per second.
        if (settings.durationMs > 0) e.framesPerSecond = frameCount * 1000 / settings.durationMs;
    } else {
        // Same count as framesShown, with 30 ms added to each interval: 10 frames, skip 1 and 10
        // ms give 5 shown and 4 × 40 = 160 ms.
        e.shownFrames = settings.skip > 0 ? frameCount - frameCount / (settings.skip + 1) : frameCount;
        e.expectedMs = e.shownFrames > 0 ? (e.shownFrames - 1) * (settings.intervalMs + 30) : 0;
    }
    return e;
}

std::string secondsText(long long ms) {
    char buffer[64];
    // Example: 2970 prints "2.970", which the trimming turns into "2.97s"; 2000 prints "2.000" and
    // becomes "2s".
    std::snprintf(buffer, sizeof buffer, "%lld.%03lld", ms / 1000, (ms < 0 ? -ms : ms) % 1000);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "s";
}

}  // namespace qm::animation
