#pragma once
// Which MIME type names files of an extension: the shared-mime-info glob
// lists ("globs2": "weight:type:pattern[:flags]"). This is the Linux side of
// the file type an extension names in the Windows registry; an extension
// that no type names gets no context verbs, as one without a registered
// file type got none there.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct XdgLocations;

class MimeGlobs {
public:
    // The texts of globs2 files, most important first.
    void addList(std::string_view globs2Text);

    // $XDG_DATA_HOME/mime/globs2, then each data folder's.
    static MimeGlobs load(const XdgLocations& where);

    // The type of "*.<extension>" (case-insensitive unless the pattern says
    // "cs"), the heaviest pattern winning and, at equal weight, the first
    // listed; empty when none names it. Patterns other than a plain "*.ext"
    // are not consulted.
    std::string typeOfExtension(std::string_view extension) const;

private:
    struct Glob {
        int weight = 50;
        std::string type;
        std::string extension;  // after "*."
        bool caseSensitive = false;
    };
    std::vector<Glob> globs_;
};

}  // namespace qm
