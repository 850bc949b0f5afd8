#pragma once
// A private data root for as long as the object lives: QUILLMERE_HOME points
// at a fresh folder holding an empty UserData, so a test never reads or
// writes a real one. Declare it before the members that read the data root.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/DataRoot.h"
#include "support/TempDir.h"

namespace qm::test {

class DataHome {
public:
    DataHome() {
        ::setenv("QUILLMERE_HOME", dir_.path().c_str(), 1);
        DataRoot::reset();
        std::filesystem::create_directories(DataRoot::userData());
    }
    ~DataHome() {
        ::unsetenv("QUILLMERE_HOME");
        DataRoot::reset();
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return dir_.path() / name; }

private:
    TempDir dir_;
};

}  // namespace qm::test
