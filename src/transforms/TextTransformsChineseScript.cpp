// Simplified <-> traditional Chinese through OpenCC, one character at a time.
//
// OpenCC's own configurations match phrases and may change a text's length;
// the editor's conversion keeps one character per character (and so the byte
// length), so it asks OpenCC once per code page for every two-byte character
// on its own and keeps the answers as a table.

#include <opencc.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "codec/TextCodec.h"
#include "transforms/TextTransforms.h"
#include "transforms/TextTransformsCharMap.h"

namespace qm::TextTransforms {
namespace {

using CodeMap = std::array<uint16_t, 65536>;

enum class Direction { ToTraditional, ToSimplified };

// Absolute, so that a configuration file in the working directory is never
// picked up in place of the installed one.
std::string configPath(Direction direction) {
    return std::string(QM_OPENCC_DATA_DIR) + (direction == Direction::ToTraditional ? "/s2t.json" : "/t2s.json");
}

// OpenCC answers for many characters at once, one per line: no phrase spans
// a line break, so each line is converted on its own.
std::string convertLines(Direction direction, const std::string& utf8Lines) {
    opencc_t converter = opencc_open(configPath(direction).c_str());
    if (converter == reinterpret_cast<opencc_t>(-1)) return {};
    std::string result;
    if (char* converted = opencc_convert_utf8(converter, utf8Lines.data(), utf8Lines.size())) {
        result = converted;
        opencc_convert_utf8_free(converted);
    }
    opencc_close(converter);
    return result;
}

// Every code a two-byte character of the ANSI code page can have is asked
// for; codes the code page does not use come back unchanged or empty and
// map to nothing. A counterpart that the code page cannot hold, or that is
// not a single two-byte character, leaves the character as it is.
std::unique_ptr<CodeMap> buildMap(Direction direction) {
    auto map = std::make_unique<CodeMap>();
    std::vector<uint16_t> codes;
    std::string ansiLines;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            codes.push_back(static_cast<uint16_t>(lead << 8 | trail));
            ansiLines += char(lead);
            ansiLines += char(trail);
            ansiLines += '\n';
        }
    }
    const std::string converted = utf8ToAnsi(convertLines(direction, ansiToUtf8(ansiLines)));
    // One line per code asked; a trail byte is never 0x0A, so a byte search
    // finds only line ends.
    std::vector<std::string_view> lines;
    lines.reserve(codes.size());
    for (size_t start = 0, end; (end = converted.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(std::string_view(converted).substr(start, end - start));
    if (lines.size() != codes.size()) return map;  // OpenCC missing or out of step: convert nothing
    for (size_t k = 0; k < codes.size(); ++k) {
        const std::string_view line = lines[k];
        if (line.size() != 2 || static_cast<unsigned char>(line[0]) < 0x80) continue;
        const auto code =
            static_cast<uint16_t>(static_cast<unsigned char>(line[0]) << 8 | static_cast<unsigned char>(line[1]));
        if (code != codes[k]) (*map)[codes[k]] = code;
    }
    return map;
}

const CodeMap& mapFor(Direction direction) {
    static std::mutex mutex;
    static std::map<std::pair<int, Direction>, std::unique_ptr<CodeMap>> maps;
    std::lock_guard lock(mutex);
    auto& slot = maps[{TextCodec::systemCodePage(), direction}];
    if (!slot) slot = buildMap(direction);
    return *slot;
}

std::string convert(std::string_view text, Direction direction) {
    const CodeMap& map = mapFor(direction);
    return detail::mapTwoByteCharacters(text, [&map](uint16_t code) { return map[code]; });
}

}  // namespace

std::string SimplifiedToTraditional(std::string_view text) {
    return convert(text, Direction::ToTraditional);
}

std::string TraditionalToSimplified(std::string_view text) {
    return convert(text, Direction::ToSimplified);
}

}  // namespace qm::TextTransforms
