/*
 * Collects simple extension globs from the user's globs2 file and then each system one, and
 * answers which MIME type an extension has. addList keeps only "weight:type:*.ext[:flags]" lines
 * whose extension has no wildcard, and typeOfExtension picks the heaviest match.
 */
#include "shellintegration/MimeGlobs.h"

#include <charconv>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "shellintegration/XdgLocations.h"

namespace qm {
namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Splits on every colon, keeping empty fields; "50:text/plain:*.txt" gives "50", "text/plain",
// "*.txt".
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    while (true) {
        size_t colon = line.find(':');
        out.push_back(line.substr(0, colon));
        if (colon == std::string_view::npos) return out;
        line.remove_prefix(colon + 1);
    }
}

}  // namespace

void MimeGlobs::addList(std::string_view text) {
    for (const std::string& raw : ansi::splitBytes(text, "\n")) {
        std::string_view line = raw;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string_view> parts = fields(line);
        if (parts.size() < 3) continue;
        Glob glob;
        // The whole weight field must parse as a number; "50x" or an empty field skips the line.
        auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), glob.weight);
        if (ec != std::errc() || end != parts[0].data() + parts[0].size()) continue;
        std::string_view pattern = parts[2];
        // "README" fails here and "*.tar.*" fails the wildcard check below; "*." alone is too
        // short.
        if (pattern.size() < 3 || pattern.substr(0, 2) != "*.") continue;
        std::string_view extension = pattern.substr(2);
        if (extension.find_first_of("*?[") != std::string_view::npos) continue;
        glob.type = std::string(parts[1]);
        glob.extension = std::string(extension);
        if (parts.size() > 3) {
            // Only the "cs" flag is read; without it matching ignores ASCII case.
            for (const std::string& flag : ansi::splitBytes(parts[3], ","))
                if (flag == "cs") glob.caseSensitive = true;
        }
        globs_.push_back(std::move(glob));
    }
}

MimeGlobs MimeGlobs::load(const XdgLocations& where) {
    MimeGlobs globs;
    std::string text;
    if (readFile(where.dataHome / "mime" / "globs2", text)) globs.addList(text);
    for (const auto& dir : where.dataDirs) {
        text.clear();
        if (readFile(dir / "mime" / "globs2", text)) globs.addList(text);
    }
    return globs;
}

std::string MimeGlobs::typeOfExtension(std::string_view extension) const {
    const Glob* best = nullptr;
    // Only a strictly greater weight replaces the best, so on a tie the glob loaded first wins,
    // which puts the user's file ahead of system ones.
    for (const Glob& glob : globs_) {
        bool match =
            glob.caseSensitive ? glob.extension == extension : equalsIgnoringAsciiCase(glob.extension, extension);
        if (match && (!best || glob.weight > best->weight)) best = &glob;
    }
    return best ? best->type : std::string();
}

}  // namespace qm
