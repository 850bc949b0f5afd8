#pragma once
// A text archive in a fresh program folder with its own Habit.ini, a
// scripted prompt and a clock the test sets.

#include <filesystem>
#include <memory>
#include <string>

#include "archive/TextArchive.h"
#include "settings/IniFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm::test {

struct ArchiveRig {
    TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    ScriptedPrompt prompt;
    ArchiveTime now{2024, 5, 15, 12, 0, 0};  // a Wednesday
    std::unique_ptr<TextArchive> archive = fresh();

    // Another archive object over the same program folder (a second copy of
    // the program, or the same program after a restart).
    std::unique_ptr<TextArchive> fresh() {
        return std::make_unique<TextArchive>(dir.path(), habits, prompt, [this] { return now; });
    }
    std::filesystem::path folder() const { return dir.path() / "Zerva"; }
    std::filesystem::path body(int n) const { return folder() / "box" / ("[" + std::to_string(n) + "].txt"); }
    int add(const std::string& name, const std::string& tags = {}, const std::string& body = "text") {
        return archive->addEntry(name, 0, 0, body, tags, now);
    }
};

}  // namespace qm::test
