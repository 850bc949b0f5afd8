#pragma once
// The default UserData folder, carried inside the program as one ZIP
// archive. The archive is made from defaults/UserData at build time
// (tools/pack_defaults.py); its entry names are UTF-8 with the UTF-8 flag.

#include <string_view>

namespace qm {

class DefaultDataArchive {
public:
    // The archive's bytes; they live as long as the program.
    static std::string_view bytes();
};

}  // namespace qm
