// Any bytes offered as a backup to import: the import never crashes, never
// writes outside its own folders, and adds entries only from a readable
// archive database.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/ArchiveBackup.h"
#include "archive/TextArchive.h"
#include "base/FileIO.h"
#include "base/HeadlessPrompt.h"
#include "settings/IniFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("qm-fuzz-import-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path program = root / "program";
    fs::create_directories(program, ec);
    const fs::path zip = root / "offered.zip";
    qm::writeFileAtomic(zip, std::string_view(reinterpret_cast<const char*>(data), size));
    qm::IniFile habits(program / "Habit.ini");
    qm::HeadlessPrompt prompt;
    {
        qm::TextArchive archive(program, habits, prompt);
        qm::ArchiveBackup backup(archive, program, prompt);
        const int added = backup.importEntries(zip);
        if (added > 0 && archive.count() != added) __builtin_trap();
    }
    // Nothing lands beside the program folder but the offered file.
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != program && entry.path() != zip) __builtin_trap();
    return 0;
}
