#pragma once
// "运行" (Ctrl+7): the document's text run as a throw-away script. The
// place words of the text ("%桌面%", "%用户文件夹%", …) are replaced by the
// folders they name, the script is written over test01.sh in the folder of
// "[临时运行目录]" and started without waiting: in a terminal window when
// the desktop has one, else detached. The script is started through an
// argument vector ({"/bin/sh", script}); no shell line is ever built from
// the text.

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

class ProgramLauncher;

// What the place words stand for on this system.
struct RunPlaces {
    std::string systemDrive;  // "%系统盘%": empty, so "%系统盘%/etc" reads "/etc"
    std::string systemRoot;   // "%系统根目录%"
    std::string desktop;      // "%桌面%"
    std::string startMenu;    // "%开始菜单%": the folder of the desktop's application entries
    std::string home;         // "%用户文件夹%"
};

struct RunOutcome {
    bool started = false;
    std::filesystem::path script;  // the written file (empty when it could not be written)
    std::string error;             // why not, for the message box (UTF-8)
};

class TemporaryRun {
public:
    // The script file's name inside the run folder.
    static constexpr const char* kScriptName = "test01.sh";

    // The UTF-8 text with every place word replaced, "%当前目录%" and
    // "%当前路径变量%" removed, and CR LF / CR line ends made LF (a shell
    // reads a CR as part of the command).
    static std::string scriptText(std::string_view utf8Text, const RunPlaces& places);

    // The folder of "[临时运行目录]" (UTF-8). A Windows path such as the
    // shipped "C:\BATest\run" names no folder here: it becomes the same
    // path below UserData (UserData/BATest/run); an empty one UserData/run.
    static std::filesystem::path runFolder(std::string_view configuredUtf8);

    // Writes the script (atomically, the folder made first) and starts it.
    static RunOutcome run(std::string_view utf8Text, std::string_view configuredFolderUtf8, const RunPlaces& places,
                          ProgramLauncher& launcher);
};

}  // namespace qm
