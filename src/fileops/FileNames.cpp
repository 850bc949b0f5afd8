/*
 * String helpers for the file operations window: splitting and joining names, testing a name
 * against the system's rules, size and time texts, row icons and line splitting. None of them
 * touches the file system; timeText only reads the local time zone.
 */
#include "fileops/FileNames.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qm::fileops {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters are folded, so other bytes, UTF-8 sequences among them, must match
        // exactly.
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// s / unit rounded to three decimals, then cut to a whole number.
std::uint64_t wholeUnits(std::uint64_t bytes, double unit) {
    // Rounding first lets a size just under a unit count as one: 1048575 bytes is 0.999999 MB,
    // which rounds to 1.000 and gives 1 MB, while 1023 bytes is 0.999 KB and cuts to 0.
    const double rounded = std::round(static_cast<double>(bytes) / unit * 1000.0) / 1000.0;
    return static_cast<std::uint64_t>(rounded);
}

}  // namespace

NameParts splitPath(std::string_view path) {
    NameParts parts;
    const std::size_t slash = path.rfind('/');
    std::string_view file = path;
    if (slash != std::string_view::npos) {
        parts.folder = std::string(path.substr(0, slash + 1));
        file = path.substr(slash + 1);
    }
    const std::size_t dot = file.rfind('.');
    // dot == 0 keeps a leading-dot file whole; "/a/b.tar.gz" gives folder "/a/", name "b.tar" and
    // type "gz".
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.type = std::string(file.substr(dot + 1));
    }
    return parts;
}

std::string joinName(std::string_view name, std::string_view type) {
    std::string out(name);
    if (!type.empty()) {
        out += '.';
        out += type;
    }
    return out;
}

bool isLegalName(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == "..") return false;
    if (fileName.size() > 255) return false;
    return fileName.find('/') == std::string_view::npos && fileName.find('\0') == std::string_view::npos;
}

std::string sizeText(std::uint64_t bytes) {
    if (const std::uint64_t mb = wholeUnits(bytes, 1048576.0); mb != 0) return std::to_string(mb) + " MB";
    if (const std::uint64_t kb = wholeUnits(bytes, 1024.0); kb != 0) return std::to_string(kb) + " KB";
    return std::to_string(bytes) + " 字节";
}

RowIcon rowIcon(std::string_view type) {
    if (type.empty()) return RowIcon::NoType;
    if (type == kFolderType) return RowIcon::Folder;
    if (equalsIgnoringCase(type, "txt")) return RowIcon::Text;
    for (std::string_view video : {"mp4", "mkv", "rmvb"})
        if (equalsIgnoringCase(type, video)) return RowIcon::Video;
    // A Linux desktop's shortcuts are .desktop launchers.
    if (equalsIgnoringCase(type, "lnk") || equalsIgnoringCase(type, "desktop")) return RowIcon::Shortcut;
    return RowIcon::None;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Only a CR right before the LF is dropped; "a\r\nb\n" gives "a", "b" and a final empty
        // line, which receive discards.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return lines;
}

std::string_view lineBreakOf(std::string_view text) {
    const std::size_t lf = text.find('\n');
    // Only the first LF decides: a text whose first break is CR LF keeps CR LF even if later lines
    // use LF alone.
    if (lf == std::string_view::npos || (lf > 0 && text[lf - 1] == '\r')) return "\r\n";
    return "\n";
}

std::string timeText(std::filesystem::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
    std::tm local{};
    // A time that localtime_r cannot convert gives an empty text rather than a date.
    if (!::localtime_r(&seconds, &local)) return {};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace qm::fileops
