#pragma once
// An INI text with the platform's private-profile rules: section and key
// names match without regard to (ASCII) case, surrounding blanks are
// ignored, lines without "=" inside a section are ignored, a missing value
// reads as the caller's default, writing creates the section and the key.
// The layout of untouched lines is kept byte for byte.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view bytes) { parse(bytes); }

    void parse(std::string_view bytes);
    // Lines joined with CR LF, ending with CR LF when not empty.
    std::string serialize() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string read(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    void write(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    bool empty() const { return lines_.empty(); }

private:
    struct Line {
        std::string raw;
        enum Kind { Other, Section, Entry } kind = Other;
        std::string name;   // section or key name, trimmed
        std::string value;  // entry value, trimmed and unquoted
    };
    static Line classify(std::string raw);
    // Index of the section header, or npos.
    size_t findSection(std::string_view section) const;
    // Index one past the last line of the section starting at header.
    size_t sectionEnd(size_t header) const;
    size_t findKey(size_t header, std::string_view key) const;

    std::vector<Line> lines_;
};

}  // namespace qm
