#pragma once
// Where the program keeps its data. Every path of the program is built from
// here; nothing is ever resolved against the current working directory.
//
// The run directory is the folder of the executable. QUILLMERE_HOME overrides
// it; an installed copy (share/quillmere beside its bin folder) and a run
// directory that is not writable keep the data in $XDG_DATA_HOME/quillmere.

#include <filesystem>
#include <string_view>

namespace qm {

class DataRoot {
public:
    // Folder of the running executable.
    static std::filesystem::path runDirectory();

    // The folder that holds UserData; resolved once and then cached.
    static const std::filesystem::path& root();

    // root()/UserData
    static std::filesystem::path userData();

    // A path below UserData given in the stored form with either slash,
    // e.g. "PlugIns\\IDlist.ini" or "\\UserData\\SetMe.txt" (a leading
    // "UserData" component is accepted and not doubled).
    static std::filesystem::path userPath(std::string_view storedRelative);

    // Turns a stored relative path with backslashes into a native relative path.
    static std::filesystem::path nativeRelative(std::string_view storedRelative);

    // The root for a program in `runDirectory`, QUILLMERE_HOME aside.
    static std::filesystem::path rootFor(const std::filesystem::path& runDirectory);

    // Resolves the root again (tests that change QUILLMERE_HOME call this).
    static void reset();

private:
    static std::filesystem::path resolve();
};

}  // namespace qm
