#pragma once
// Runs the desktop's cache tools (update-mime-database,
// update-desktop-database) after the association files changed: by
// argument vector, waited for, and only when the tool is installed.

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class ToolRunner {
public:
    virtual ~ToolRunner() = default;
    // The program is found in $PATH.
    virtual bool available(std::string_view program) const = 0;
    // Runs it and waits; its exit status, or -1 when it could not start.
    virtual int run(const std::vector<std::string>& arguments) = 0;
};

// posix_spawnp with the standard streams on the null device.
class SpawnToolRunner : public ToolRunner {
public:
    bool available(std::string_view program) const override;
    int run(const std::vector<std::string>& arguments) override;
};

}  // namespace qm
