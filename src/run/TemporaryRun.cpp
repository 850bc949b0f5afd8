/*
 * Prepares and starts the document's text as a shell script: scriptText rewrites the place words
 * and line ends, runFolder maps the configured folder onto this system, and run chains them,
 * writing the script into that folder and handing an argument vector to the ProgramLauncher. Each
 * failure stops the chain and leaves a UTF-8 message in the outcome; the script path is set only
 * after the write succeeded.
 */
#include "run/TemporaryRun.h"

#include <system_error>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "base/SystemErrorText.h"
#include "extensions/ProgramLauncher.h"

namespace qm {
namespace fs = std::filesystem;
namespace {

// Each search resumes after the inserted text, so a replacement that itself contains `from` is not
// expanded again and the loop ends.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    // UTF-8 is self-synchronising: a word never matches inside another character.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A path counts as Windows style when it starts with a drive letter and a colon, or uses
// backslashes and no slash: "C:run" and "a\b" qualify, "a\b/c" does not.
bool isWindowsPath(std::string_view path) {
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive || (path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos);
}

}  // namespace

std::string TemporaryRun::scriptText(std::string_view utf8Text, const RunPlaces& places) {
    std::string text(utf8Text);
    replaceAll(text, "%系统盘%", places.systemDrive);
    replaceAll(text, "%系统根目录%", places.systemRoot);
    replaceAll(text, "%桌面%", places.desktop);
    replaceAll(text, "%开始菜单%", places.startMenu);
    replaceAll(text, "%用户文件夹%", places.home);
    // These two words have no value here and are simply dropped.
    replaceAll(text, "%当前目录%", "");
    replaceAll(text, "%当前路径变量%", "");
    std::string lines;
    lines.reserve(text.size());
    // Example: "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is copied unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

fs::path TemporaryRun::runFolder(std::string_view configuredUtf8) {
    if (configuredUtf8.empty()) return DataRoot::userPath("run");
    if (!isWindowsPath(configuredUtf8)) return fs::path(std::string(configuredUtf8));
    // Drop the drive, keep the folders: "C:\BATest\run" -> UserData/BATest/run.
    std::string_view rest = configuredUtf8;
    if (rest.size() >= 2 && rest[1] == ':') rest.remove_prefix(2);
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
    // A setting that is only a drive, such as "D:\", leaves nothing once its separators are
    // stripped and falls back to UserData/run.
    return rest.empty() ? DataRoot::userPath("run") : DataRoot::userPath(rest);
}

RunOutcome TemporaryRun::run(std::string_view utf8Text, std::string_view configuredFolderUtf8, const RunPlaces& places,
                             ProgramLauncher& launcher) {
    RunOutcome outcome;
    const fs::path folder = runFolder(configuredFolderUtf8);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An error counts only when no directory exists there afterwards, so a folder that is already
    // present does not stop the run.
    if (ec && !fs::is_directory(folder)) {
        outcome.error = "无法创建临时运行目录: " + folder.string() + "\n" + systemErrorText(ec);
        return outcome;
    }
    const fs::path script = folder / kScriptName;
    const WriteResult written =
        writeFileAtomic(script, scriptText(utf8Text, places), WriteOptions{.followSymlink = false});
    if (!written) {
        outcome.error = "无法写入临时运行脚本: " + script.string() + "\n" + written.error;
        return outcome;
    }
    outcome.script = script;
    LaunchCommand command;
    // The script path travels as its own argument, so spaces or quotes in the folder name need no
    // escaping.
    command.arguments = {"/bin/sh", script.string()};
    command.workingDirectory = folder;
    command.inTerminal = true;
    outcome.started = launcher.start(command);
    // The script stays on disk whether or not it started, and outcome.script names it in both
    // cases.
    if (!outcome.started) outcome.error = "无法启动临时运行脚本: " + script.string();
    return outcome;
}

}  // namespace qm
