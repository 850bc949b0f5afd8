#pragma once
// "执行操作" of "文件批量处理": for every file of the list in order, a
// replacement (with an optional backup), then its share of one merged text,
// then its split into parts. Files are read whole, decoded to UTF-8 and
// written back in their own encoding with their own mark, so no character
// passes through GBK and nothing changes that the user did not replace.
//
// The job never loses a user's bytes: every write is atomic; a file that
// cannot be read, or that is not text (a NUL byte in its first 8 KiB, or
// bytes invalid in its detected encoding), is skipped, never written; a
// source is deleted only after the merged file or every one of its parts is
// on disk; a replacement the file's encoding cannot hold leaves the file as
// it was. Every failure becomes a message and the other files go on.
//
// No Qt: the window runs `run` on a worker thread and hears about each
// stage and file through the observer (called on that thread).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"
#include "search/ReplaceEngine.h"

namespace qm {

enum class SplitMode {
    Lines,  // "按行分割": N lines per part
    Size,   // "按大小分割": K thousand bytes of UTF-16 per part (twice that for Ansi files)
    Count,  // "按需要的分数分割": about M parts
};

struct FileBatchOptions {
    // ---- replace (UTF-8); nothing is replaced while `find` is empty
    std::string find;         // "把"; with `list` one find per line
    std::string replacement;  // "替换为"; with `list` one replacement per line
    bool matchCase = false;   // "区分大小写"
    bool regex = false;       // "使用正则表达式"
    bool variables = false;   // "启用变量文本"
    bool fill = false;        // "填充"
    bool list = false;        // "批量替换:"
    bool backup = false;      // "备份源文件"
    // ---- merge
    bool merge = false;  // "合并为一个文本"
    std::filesystem::path mergeTarget;
    bool mergeNames = false;          // "内容中加入文件名"
    bool mergeDeleteSources = false;  // "合并后删除源文件"
    // ---- split
    bool split = false;  // "分割文本"
    SplitMode splitMode = SplitMode::Lines;
    std::uint64_t splitValue = 1;     // N lines, K KB or M parts
    bool splitDeleteSources = false;  // "分割后删除源文件"

    int codePage = kDefaultAnsiCodePage;  // of files without a mark that are not UTF-8
    // The date and time of the replace variables; now when unset.
    std::optional<LocalDateTime> now;
};

// What the counter appends while a file is at a step.
enum class FileBatchStage { Replace, Save, Merge, Split };
std::string_view stageText(FileBatchStage stage);  // " 替换......", " 保存......", " 合并......", "  分割......"

struct FileBatchMessage {
    std::string text;  // UTF-8
    std::string title;
};

class FileBatchObserver {
public:
    virtual ~FileBatchObserver() = default;
    // File `index` (from 0) of `total` enters a step.
    virtual void stage(size_t /*index*/, size_t /*total*/, FileBatchStage /*stage*/) {}
    // `done` files of `total` are through.
    virtual void fileDone(size_t /*done*/, size_t /*total*/) {}
    // A message for the user, at the moment it arises.
    virtual void message(const FileBatchMessage& /*message*/) {}
};

struct FileBatchOutcome {
    size_t total = 0;
    size_t done = 0;        // files gone through (skipped ones included)
    size_t replaced = 0;    // files rewritten by the replacement
    size_t unreadable = 0;  // could not be read: skipped
    size_t notText = 0;     // not text: skipped
    size_t failures = 0;    // writes or deletions that failed
    size_t tooComplex = 0;  // the expression's scan stopped early: not written
    size_t partsWritten = 0;
    size_t deleted = 0;  // sources deleted after merging or splitting
    bool mergeWritten = false;
    bool mergeRefused = false;  // the target could not be written: "合并为一个文本" goes off
    bool cancelled = false;
    std::vector<FileBatchMessage> messages;  // every message, in order
};

class FileBatchJob {
public:
    FileBatchJob(FileBatchOptions options, std::vector<std::filesystem::path> files);

    // Runs to the end or until `cancel` is seen between two files; a
    // cancelled run writes no merged file and deletes no merged source.
    FileBatchOutcome run(FileBatchObserver* observer = nullptr, const std::atomic<bool>* cancel = nullptr);

    // The names of what a file of the list becomes: "b.txt" gives
    // "b.txt_备份_.txt" and "b.txt_[k]_.txt".
    static std::filesystem::path backupPath(const std::filesystem::path& file);
    static std::filesystem::path partPath(const std::filesystem::path& file, size_t k);

private:
    struct Run;
    FileBatchOptions options_;
    std::vector<std::filesystem::path> files_;
};

}  // namespace qm
