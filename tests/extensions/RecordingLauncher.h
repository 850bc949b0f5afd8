#pragma once
// A program launcher that records what it was asked to start or open.

#include <vector>

#include "extensions/ProgramLauncher.h"

namespace qm::test {

class RecordingLauncher : public ProgramLauncher {
public:
    std::vector<LaunchCommand> started;
    std::vector<std::filesystem::path> opened;
    bool start(const LaunchCommand& command) override {
        started.push_back(command);
        return true;
    }
    bool open(const std::filesystem::path& location) override {
        opened.push_back(location);
        return true;
    }
};

}  // namespace qm::test
