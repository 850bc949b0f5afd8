#include "extensions/PluginLaunch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/DesktopEntry.h"
#include "settings/PathText.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

// The first bytes of a file, read without blocking on a pipe.
std::string head(const fs::path& file, size_t count) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes(count, '\0');
    ssize_t n = ::read(fd, bytes.data(), count);
    ::close(fd);
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           ansi::upperAscii(text.substr(text.size() - suffix.size())) == ansi::upperAscii(suffix);
}

LaunchPlan openPlan(fs::path location) {
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Open;
    plan.location = std::move(location);
    return plan;
}

LaunchPlan desktopEntryPlan(const fs::path& target, bool hidden) {
    std::string bytes;
    std::optional<DesktopEntry> entry;
    if (readFile(target, bytes)) entry = parseDesktopEntry(bytes);
    if (!entry || (entry->type != "Application" && !entry->type.empty())) return openPlan(target);
    std::optional<std::vector<std::string>> args = desktopExecArguments(*entry, target.string());
    if (!args) return {};
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Start;
    plan.command.arguments = std::move(*args);
    plan.command.workingDirectory = entry->path.empty() ? target.parent_path() : fs::path(entry->path);
    plan.command.hidden = hidden;
    plan.command.inTerminal = entry->terminal && !hidden;
    return plan;
}

}  // namespace

fs::path pluginTarget(std::string_view path, const fs::path& runDirectory) {
    const std::string utf8 = textFromAnsiText(path);
    if (utf8.starts_with('%')) return runDirectory / DataRoot::nativeRelative(std::string_view(utf8).substr(1));
    return fs::path(utf8);
}

bool startsHidden(std::string_view path) {
    size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A leading dot starts a hidden file's name, not an extension.
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name.ends_with('#');
}

LaunchPlan planProgramStart(const fs::path& target, bool hidden) {
    std::error_code ec;
    fs::file_status status = fs::status(target, ec);
    LaunchPlan plan;
    plan.kind = LaunchPlan::Kind::Start;
    plan.command.hidden = hidden;
    plan.command.arguments = {target.string()};
    if (ec || !fs::exists(status)) {
        // A bare name ("gnome-calculator") is looked for on the PATH; a path
        // that does not exist fails to start, without a message.
        return plan;
    }
    if (fs::is_directory(status)) return openPlan(target);
    if (endsWithIgnoringCase(target.filename().string(), ".desktop")) return desktopEntryPlan(target, hidden);
    if (!fs::is_regular_file(status) || ::access(target.c_str(), X_OK) != 0) return openPlan(target);

    plan.command.workingDirectory = target.parent_path();
    std::string magic = head(target, 4);
    if (magic ==
        "\x7F"
        "ELF")
        return plan;
    // A script: with "#!" the system picks its interpreter, without one the
    // shell runs it (as a shell does for a file it cannot execute itself).
    if (!magic.starts_with("#!")) plan.command.arguments = {"/bin/sh", target.string()};
    plan.command.inTerminal = !hidden;
    return plan;
}

LaunchPlan planPluginLaunch(const ExternalPlugin& plugin, const fs::path& runDirectory) {
    if (plugin.folder) return openPlan(pathFromAnsiText(plugin.filePath));
    return planProgramStart(pluginTarget(plugin.filePath, runDirectory),
                            startsHidden(textFromAnsiText(plugin.filePath)));
}

bool carryOut(const LaunchPlan& plan, ProgramLauncher& launcher) {
    switch (plan.kind) {
        case LaunchPlan::Kind::Start:
            return launcher.start(plan.command);
        case LaunchPlan::Kind::Open:
            return launcher.open(plan.location);
        case LaunchPlan::Kind::Nothing:
            return false;
    }
    return false;
}

std::string storedPluginPath(const fs::path& chosen, const fs::path& runDirectory) {
    // Compared and stored as UTF-8; the list file keeps a path GBK cannot
    // hold in its reversible form.
    const std::string path = chosen.string();
    std::string run = runDirectory.string();
    while (run.size() > 1 && run.back() == '/') run.pop_back();
    // Only a whole leading folder is the run directory: /opt/q is not the
    // start of /opt/qq/tool.
    if (run.empty() || path.size() <= run.size() || path[run.size()] != '/' ||
        ansi::upperAscii(path.substr(0, run.size())) != ansi::upperAscii(run))
        return textToAnsiText(path);
    return textToAnsiText("%" + path.substr(run.size()));
}

}  // namespace qm
