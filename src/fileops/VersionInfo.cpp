/*
 * Builds a description and an identity text for a program file from what the file contains: the
 * notes of an ELF binary, or the [Desktop Entry] group of a .desktop file. readVersionInfo opens
 * the file and picks a reader by the ELF magic or the .desktop extension. readElfVersion reads the
 * ELF header and collects note ranges from the section headers, or from the program headers when
 * no note section is found. It feeds each range to readNotes, which fills one Notes record in
 * which the first note of each kind wins. Table offsets, entry counts and note sizes are checked
 * against the file before reading.
 */
#include "fileops/VersionInfo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm::fileops {
namespace {

// Notes are small; a note section larger than this is damaged or not one.
constexpr std::uint64_t kMaxNotesBytes = 1 << 20;
// Bounds the number of header entries read, so a damaged count cannot ask for a huge table.
constexpr std::size_t kMaxHeaders = 4096;
// GNU note type values for the ABI tag and the build ID.
constexpr std::uint32_t kNoteAbiTag = 1;
constexpr std::uint32_t kNoteBuildId = 3;
// The note type of an "FDO" package note.
constexpr std::uint32_t kNotePackage = 0xcafe1a7e;
// ELF type values: 7 marks a note section and 4 a note segment.
constexpr std::uint32_t kSectionNote = 7;
constexpr std::uint32_t kSegmentNote = 4;

// Reads unsigned integers of a given width in the file's byte order; an out-of-range read returns
// 0 instead of failing, so damaged offsets decode as zero.
struct Reader {
    std::string_view bytes;
    bool bigEndian = false;
    std::uint64_t get(std::size_t at, std::size_t width) const {
        // Written as width > size - at so that at + width cannot overflow; e.g. little-endian
        // bytes 34 12 with width 2 give 0x1234.
        if (at > bytes.size() || width > bytes.size() - at) return 0;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
};

// Two lowercase digits per byte, high nibble first, so byte AB gives "ab".
std::string hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// The value of "key":"value" in the package note's small JSON object.
std::string jsonString(std::string_view json, std::string_view key) {
    // Finds the quoted key, the colon after it and the next quote, then copies up to the closing
    // quote, taking the character after a backslash literally (a backslash and n give just n); any
    // missing piece gives an empty string.
    const std::string quoted = "\"" + std::string(key) + "\"";
    std::size_t at = json.find(quoted);
    if (at == std::string_view::npos) return {};
    at = json.find(':', at + quoted.size());
    if (at == std::string_view::npos) return {};
    at = json.find('"', at);
    if (at == std::string_view::npos) return {};
    std::string value;
    for (std::size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) ++i;
        value += json[i];
    }
    return value;
}

// Each field is filled by the first note of its kind across all ranges.
struct Notes {
    std::string package;
    std::string abi;
    std::string buildId;
};

void readNotes(const Reader& r, Notes& notes) {
    // Each note is a 12-byte header (name size, descriptor size, type) followed by the name and
    // the descriptor, each padded to four bytes: name size 4 and descriptor size 20 put the
    // descriptor at 16 and the next note at 36.
    std::size_t pos = 0;
    const auto align4 = [](std::uint64_t n) { return (n + 3) & ~std::uint64_t(3); };
    while (pos + 12 <= r.bytes.size()) {
        const std::uint64_t nameSize = r.get(pos, 4);
        const std::uint64_t descSize = r.get(pos + 4, 4);
        const auto type = static_cast<std::uint32_t>(r.get(pos + 8, 4));
        const std::uint64_t nameAt = pos + 12;
        const std::uint64_t descAt = nameAt + align4(nameSize);
        const std::uint64_t end = descAt + align4(descSize);
        // Only the unpadded descriptor must fit, so the last note needs no trailing padding; the
        // name lies before descAt, so it fits as well.
        if (descAt + descSize > r.bytes.size()) return;
        std::string_view name = r.bytes.substr(nameAt, nameSize);
        // The name size counts its terminating zero, which is dropped before comparing.
        if (!name.empty() && name.back() == '\0') name.remove_suffix(1);
        const std::string_view desc = r.bytes.substr(descAt, descSize);
        if (name == "GNU" && type == kNoteBuildId && notes.buildId.empty()) {
            notes.buildId = hex(desc);
        } else if (name == "GNU" && type == kNoteAbiTag && desc.size() >= 16 && notes.abi.empty()) {
            static const char* const systems[] = {"Linux", "Hurd", "Solaris", "FreeBSD", "NetBSD", "Syllable"};
            // The ABI descriptor holds four 32-bit words: the OS number, then major, minor and
            // patch, so 0, 3, 2, 0 gives "GNU/Linux 3.2.0".
            const std::uint64_t os = r.get(descAt, 4);
            notes.abi = std::string("GNU/") + (os < 6 ? systems[os] : "?") + " " +
                        std::to_string(r.get(descAt + 4, 4)) + "." + std::to_string(r.get(descAt + 8, 4)) + "." +
                        std::to_string(r.get(descAt + 12, 4));
        } else if (name == "FDO" && type == kNotePackage && notes.package.empty()) {
            const std::string packageName = jsonString(desc, "name");
            const std::string version = jsonString(desc, "version");
            // Without a version the package text is just the name, otherwise the name, a space and
            // the version.
            notes.package = version.empty() ? packageName : packageName + " " + version;
        }
        if (end <= pos) return;
        pos = static_cast<std::size_t>(end);
    }
}

}  // namespace

VersionInfo readElfVersion(const ByteSource& source) {
    const std::string header = source.read(0, 64);
    // 52 bytes is the 32-bit ELF header size; a 64-bit header needs 64, which is checked once the
    // class byte is known.
    if (header.size() < 52 || header.compare(0, 4,
                                             "\x7f"
                                             "ELF") != 0)
        return {};
    // Byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 the data encoding, where 2
    // selects big-endian; any other class gives empty texts.
    const bool is64 = header[4] == 2;
    if (!is64 && header[4] != 1) return {};
    if (is64 && header.size() < 64) return {};
    Reader h{header, header[5] == 2};
    const std::size_t word = is64 ? 8 : 4;
    // Where the header's fields are in the 32- and 64-bit layouts.
    const std::uint64_t programTable = h.get(is64 ? 32 : 28, word);
    const std::uint64_t sectionTable = h.get(is64 ? 40 : 32, word);
    const std::uint64_t programEntry = h.get(is64 ? 54 : 42, 2);
    const std::uint64_t programCount = h.get(is64 ? 56 : 44, 2);
    const std::uint64_t sectionEntry = h.get(is64 ? 58 : 46, 2);
    const std::uint64_t sectionCount = h.get(is64 ? 60 : 48, 2);

    struct Range {
        std::uint64_t offset, size;
    };
    std::vector<Range> ranges;
    const auto collect = [&](std::uint64_t table, std::uint64_t entrySize, std::uint64_t count, bool sections) {
        // Entries smaller than a standard section header (40 or 64 bytes) or program header (32 or
        // 56 bytes) are rejected, so the field offsets read below stay inside each entry.
        const std::size_t minimum = sections ? (is64 ? 64 : 40) : (is64 ? 56 : 32);
        if (table == 0 || entrySize < minimum || count == 0 || count > kMaxHeaders) return;
        // Subtracting from the file size keeps the comparison free of overflow; entrySize * count
        // is at most 65535 * 4096.
        if (table >= source.size() || entrySize * count > source.size() - table) return;
        const std::string entries = source.read(table, static_cast<std::size_t>(entrySize * count));
        Reader r{entries, h.bigEndian};
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::size_t at = static_cast<std::size_t>(i * entrySize);
            Range range{};
            if (sections) {
                // Section headers have the type at 4 and the offset and size at 24 and 32 (64-bit)
                // or 16 and 20 (32-bit); program headers have the type at 0, the offset at 8 or 4
                // and the file size at 32 or 16.
                if (r.get(at + 4, 4) != kSectionNote) continue;
                range.offset = r.get(at + (is64 ? 24 : 16), word);
                range.size = r.get(at + (is64 ? 32 : 20), word);
            } else {
                if (r.get(at, 4) != kSegmentNote) continue;
                range.offset = r.get(at + (is64 ? 8 : 4), word);
                range.size = r.get(at + (is64 ? 32 : 16), word);
            }
            // Ranges that are empty, larger than kMaxNotesBytes or starting past the file are
            // dropped.
            if (range.size > 0 && range.size <= kMaxNotesBytes && range.offset < source.size()) ranges.push_back(range);
        }
    };
    collect(sectionTable, sectionEntry, sectionCount, true);
    // Program headers are read only when no usable note section was found, so notes come from one
    // table only.
    if (ranges.empty()) collect(programTable, programEntry, programCount, false);

    Notes notes;
    for (const Range& range : ranges) {
        const std::string bytes = source.read(range.offset, static_cast<std::size_t>(range.size));
        readNotes(Reader{bytes, h.bigEndian}, notes);
    }
    // The package note is preferred for the description, with the ABI text as the fallback.
    return {notes.package.empty() ? notes.abi : notes.package, notes.buildId};
}

VersionInfo parseDesktopEntry(std::string_view text) {
    VersionInfo info;
    std::string version;
    bool inEntry = false;
    std::size_t pos = 0;
    // Using <= lets a last line without a newline be read; after the final line pos becomes size +
    // 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any group header changes the state, so keys are read only between "[Desktop Entry]"
            // and the next group.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        // Keys are matched exactly, so localised keys such as Name[de] are ignored; the first Name
        // and Comment win.
        if (key == "Name" && info.description.empty()) info.description = value;
        if (key == "Comment" && info.identity.empty()) info.identity = value;
        // "Version" is the version of the desktop-entry format, not of the
        // program; vendors put the program's under an X- key.
        if (key.size() > 9 && key.substr(0, 2) == "X-" && key.substr(key.size() - 7) == "Version" && version.empty())
            version = value;
    }
    // The version is appended only when a name exists: Name=Editor with X-App-Version=2.1 gives
    // "Editor 2.1".
    if (!version.empty() && !info.description.empty()) info.description += " " + version;
    return info;
}

VersionInfo readVersionInfo(const std::filesystem::path& path) {
    FileSource source(path);
    if (!source.isOpen()) return {};
    // Detection goes by content, so an ELF file is recognised whatever its name.
    if (source.read(0, 4) ==
        "\x7f"
        "ELF")
        return readElfVersion(source);
    // kMaxNotesBytes also serves as the size limit for .desktop files; larger ones are not read.
    if (path.extension() == ".desktop" && source.size() <= kMaxNotesBytes)
        return parseDesktopEntry(source.read(0, static_cast<std::size_t>(source.size())));
    return {};
}

}  // namespace qm::fileops
