/*
 * Converts dropped files one by one, recording a reason line for each file left alone and counting
 * the rest. It also keeps a single dropped target that a later drop overwrites with its bytes.
 */
#include "tools/DropConverter.h"

#include "base/FileIO.h"
#include "codec/FileConversion.h"

namespace qm {
std::string DropConverter::Report::summary() const {
    std::string text = "转换 " + std::to_string(files) + " 文件，";
    // For example, 3 files with 1 succeeded give "转换 3 文件，失败2个。", followed by one CR LF line per
    // failure.
    if (succeeded == files)
        text += "全部完成！";
    else
        text += "失败" + std::to_string(files - succeeded) + "个。";
    for (const std::string& line : failures) text += "\r\n" + line;
    return text;
}

DropConverter::Report DropConverter::convert(const std::vector<std::filesystem::path>& files,
                                             const DropConverterOptions& options,
                                             const std::function<void(const std::string&)>& progress) const {
    Report report;
    report.files = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path& path = files[i];
        // The counter is 1-based, so the first of 10 files reports "1/10".
        if (progress) progress(counterText(i + 1, files.size()));
        std::string bytes;
        if (!readFile(path, bytes)) {
            report.failures.push_back(path.string() + "：无法读取");
            continue;
        }
        const FileConversion conversion = convertFile(bytes, options.source, options.target, codePage_, policy_);
        // A refused conversion leaves the file as it was read, and the reason comes from
        // refusalText for the target.
        if (!conversion.ok()) {
            report.failures.push_back(path.string() + "：" + refusalText(conversion, options.target) + "，未转换");
            continue;
        }
        // The old bytes are copied, not renamed away: the converted file is
        // written over the original, which keeps its permissions and owner.
        // The copy is as private as the original.
        if (options.safeMode &&
            !writeFileAtomic(conversionBackupPath(path), bytes, WriteOptions{.mode = copyPermissions(path)})) {
            report.failures.push_back(path.string() + "：无法写出备份，未转换");
            continue;
        }
        // A conversion that changes no byte counts as done without a write; in safe mode its
        // backup has still been written first.
        if (conversion.bytes != bytes && !writeFileAtomic(path, conversion.bytes)) {
            report.failures.push_back(path.string() + "：无法写出");
            continue;
        }
        ++report.succeeded;
    }
    return report;
}

std::string DropConverter::counterText(std::size_t number, std::size_t total) {
    return std::to_string(number) + "/" + std::to_string(total);
}

const std::vector<std::string>& DropConverter::encodingChoices() {
    static const std::vector<std::string> choices = {"ANSI", "UTF-8", "Unicode", "Unicode BE"};
    return choices;
}

bool DropOverwriter::setTarget(const std::vector<std::filesystem::path>& dropped) {
    // No path, more than one path, or a path that is not a regular file is rejected, and the
    // previous target stays.
    if (dropped.size() != 1 || fileKind(dropped.front()) != FileKind::Regular) return false;
    target_ = dropped.front();
    return true;
}

std::string DropOverwriter::targetName() const {
    return target_ ? target_->filename().string() : std::string();
}

bool DropOverwriter::overwrite(const std::vector<std::filesystem::path>& dropped) const {
    // With no target set yet, or with anything other than exactly one dropped path, nothing is
    // read or written.
    if (!target_ || dropped.size() != 1) return false;
    // The target must still be the file that was dropped there: a vanished
    // target is not created anew, a folder is not replaced.
    if (fileKind(*target_) != FileKind::Regular) return false;
    std::string bytes;
    if (!readFile(dropped.front(), bytes)) return false;
    // The dropped file is read whole and written to the target in one atomic write; a failed read
    // leaves the target untouched.
    return static_cast<bool>(writeFileAtomic(*target_, bytes));
}

const std::string& DropOverwriter::failureText() {
    static const std::string text = "替换失败！";
    return text;
}

const std::string& DropOverwriter::failureTitle() {
    static const std::string text = "错误";
    return text;
}

}  // namespace qm
