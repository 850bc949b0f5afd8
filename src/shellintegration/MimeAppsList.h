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
    // Replaces the value on the key's line (the spacing around "=" kept), or
    // adds the line at the end of the group (the group at the end of the
    // file when missing). True when the group was made for it.
    bool set(std::string_view group, std::string_view key, std::string_view value);
    // Removes the key's line; the group stays, unless `madeGroup` says set()
    // made it and nothing else is in it: then the group goes too, with the
    // blank line set() put before it.
    void remove(std::string_view group, std::string_view key, bool madeGroup = false);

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
    bool finalBreak_ = true;  // a file that ended without a line break keeps ending so
};

}  // namespace qm
