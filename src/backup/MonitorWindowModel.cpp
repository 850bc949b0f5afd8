/*
 * Holds the state of the monitor dialog in public fields. opened() fills them from the history
 * list, the stored period and the monitor's current setup. chooseFile and dropFiles set the file,
 * and enable() stores the file and period in the habits before starting the monitor with them.
 * Every text is the ANSI form of its literal.
 */
#include "backup/MonitorWindowModel.h"

#include <charconv>

#include "base/FileDialogPort.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "settings/HabitStore.h"

namespace qm {
namespace {

const std::string& historySection() {
    return ansiLiteral("文件监视历史");
}
const std::string& periodSection() {
    return ansiLiteral("文件监视");
}
const std::string& periodKey() {
    return ansiLiteral("刷新时间");
}

}  // namespace

const std::string& MonitorWindowModel::title() {
    return ansiLiteral("监视模式");
}
const std::string& MonitorWindowModel::fileOption() {
    return ansiLiteral("监视文件");
}
const std::string& MonitorWindowModel::clipboardOption() {
    return ansiLiteral("监视剪切板");
}
const std::string& MonitorWindowModel::syncText() {
    return ansiLiteral("同步修改");
}
const std::string& MonitorWindowModel::syncHint() {
    return ansiLiteral("在青篁笺编辑后立刻反映到剪切板中去");
}
const std::string& MonitorWindowModel::chooseTitle() {
    return ansiLiteral("选择一个要监视的文本文件");
}

const std::vector<std::string>& MonitorWindowModel::periods() {
    static const std::vector<std::string> list{"0.5", "1.0"};
    return list;
}

void MonitorWindowModel::opened() {
    history_.clear();
    // Empty history entries are dropped.
    for (std::string& entry : HistoryList::read(habits_, historySection(), kHistoryLength))
        if (!entry.empty()) history_.push_back(std::move(entry));
    const std::string stored = habits_.read(periodSection(), periodKey());
    // No stored period means one second.
    period = stored.empty() ? "1.0" : stored;
    const MonitorSetup& current = monitor_.setup();
    mode = current.mode;
    sync = current.sync;
    // The monitor's current file wins, then the first history entry, else nothing.
    file = !current.file.empty() ? current.file : history_.empty() ? std::string() : history_.front();
}

bool MonitorWindowModel::chooseFile() {
    const std::string filter = ansiLiteral("文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");
    std::optional<std::filesystem::path> chosen = dialogs_.openFile(chooseTitle(), filter);
    if (!chosen) return false;
    file = DocumentSession::ansiFromPath(*chosen);
    return true;
}

void MonitorWindowModel::dropFiles(const std::vector<std::filesystem::path>& files) {
    // Only the first dropped file is used.
    if (!files.empty()) file = DocumentSession::ansiFromPath(files.front());
}

double MonitorWindowModel::periodSeconds() const {
    double seconds = 0;
    const char* begin = period.data();
    const char* end = begin + period.size();
    while (begin != end && *begin == ' ') ++begin;
    auto [rest, error] = std::from_chars(begin, end, seconds);
    return error == std::errc() && rest != begin && seconds > 0 ? seconds : 1.0;
}

void MonitorWindowModel::enable() {
    // An empty file is not added to the history. The period is stored as typed, while the monitor
    // gets the parsed seconds.
    if (!file.empty()) HistoryList::push(habits_, historySection(), kHistoryLength, file);
    habits_.write(periodSection(), periodKey(), period);
    monitor_.start(MonitorSetup{mode, file, periodSeconds(), sync});
}

}  // namespace qm
