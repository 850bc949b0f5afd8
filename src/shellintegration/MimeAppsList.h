#pragma once
// A mimeapps.list kept as its lines, so that changing one default leaves
// every other line, comment and group as the user had it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class MimeAppsList {
public:
    explicit MimeAppsList(std::string_view text = {});

    // The value of `key` in `group` ("Default Applications"), as written.
    std::optional<std::string> value(std::string_view group, std::string_view key) const;
    // Replaces the key's line, or adds it at the end of the group (the
    // group at the end of the file when missing).
    void set(std::string_view group, std::string_view key, std::string_view value);
    // Removes the key's line; the group stays.
    void remove(std::string_view group, std::string_view key);

    std::string text() const;

private:
    // Line indices: the group's first header, the key's line in the group
    // and the group's last key line; -1 for each that is missing.
    struct Place {
        long header = -1;
        long line = -1;
        long lastInGroup = -1;
    };
    Place find(std::string_view group, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace qm
