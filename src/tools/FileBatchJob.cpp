#include "tools/FileBatchJob.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "base/FileIO.h"
#include "base/LineBreaks.h"
#include "codec/TextCodec.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr size_t kTextProbe = 8192;
constexpr size_t kWriterThreads = 2;

// The rewritten files are flushed together at the end of the run: one
// flush per file would cost most of the time of a run over many small
// files. What must be on disk before something else happens is flushed at
// once: a backup before its file changes, the merged file and the parts of
// a split before their sources go.
constexpr WriteOptions kBatchWrite{.followSymlink = true, .flush = false, .removeStale = false};
constexpr WriteOptions kDurableWrite{.followSymlink = false};

const char* const kReplaceTitle = "处理批量文件";
const char* const kMergeTitle = "批量文件处理";
const char* const kMergeTestTitle = "批量文件处理-合并";
const char* const kLineSplitTitle = "批量文件操作-分割（按行）";
const char* const kSizeSplitTitle = "批量文件操作-分割(按大小)";

// A file's text as the job works on it.
struct LoadedText {
    TextEncoding encoding = TextEncoding::Ansi;
    bool marked = false;  // began with the encoding's byte-order mark
    std::string utf8;
};

// Binary data has NUL bytes early; UTF-16 text has them in every other
// byte, so there a NUL code unit counts.
bool hasNulNearStart(std::string_view bytes, TextEncoding encoding) {
    const std::string_view probe = bytes.substr(0, kTextProbe);
    if (encoding != TextEncoding::Utf16Le && encoding != TextEncoding::Utf16Be)
        return std::memchr(probe.data(), 0, probe.size()) != nullptr;
    for (size_t i = 0; i + 1 < probe.size(); i += 2)
        if (probe[i] == 0 && probe[i + 1] == 0) return true;
    return false;
}

std::string suffixed(const fs::path& file, std::string_view infix) {
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::string name = file.string();
    name += infix;
    // Without an extension the name does not end in a bare dot.
    if (!extension.empty()) name += "." + extension;
    return name;
}

// UTF-8 in a file's encoding, without a mark. Valid UTF-8 going to UTF-8
// is taken as it is: a conversion would copy it byte for byte at several
// times the cost of the check.
EncodedText encodeText(std::string_view utf8, TextEncoding encoding, int codePage) {
    if (encoding == TextEncoding::Utf8 && TextCodec::check(utf8, encoding, codePage).valid)
        return {.bytes = std::string(utf8), .ok = true, .lostCharacters = 0};
    return TextCodec::encode(utf8, encoding, codePage, EncodingStrategy::Ignore);
}

// UTF-16 code units of the UTF-8 sequence starting with `lead`.
size_t unitsOf(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Writes replaced files on threads of their own while the job reads and
// replaces the next ones. On ext4 a rename over a file first hands the new
// data to the disk (what keeps the replacement crash-safe); done in line,
// the job would wait for that on every file.
class BackgroundWrites {
public:
    struct Done {
        fs::path file;
        WriteResult result;
    };

    explicit BackgroundWrites(size_t threads) : threadCount_(threads) {}
    ~BackgroundWrites() { finish(); }

    // Queues a write; waits while the queue is full.
    void write(fs::path file, std::string bytes) {
        std::unique_lock lock(mutex_);
        if (threads_.empty())
            for (size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { work(); });
        space_.wait(lock, [this] { return queue_.size() < threadCount_ * 2; });
        pending_.insert(file);
        queue_.push_back({std::move(file), std::move(bytes)});
        ready_.notify_one();
    }
    // Whether a write to this path is queued or going on.
    bool pending(const fs::path& file) {
        std::lock_guard lock(mutex_);
        return pending_.contains(file);
    }
    // The writes finished so far.
    std::vector<Done> collect() {
        std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }
    // Waits for every queued write and stops the threads.
    std::vector<Done> finish() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        closing_ = false;
        return collect();
    }

private:
    void work() {
        for (;;) {
            std::pair<fs::path, std::string> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            space_.notify_one();
            WriteResult result = writeFileAtomic(job.first, job.second, kBatchWrite);
            std::lock_guard lock(mutex_);
            pending_.erase(pending_.find(job.first));
            done_.push_back({std::move(job.first), std::move(result)});
        }
    }

    size_t threadCount_;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<std::pair<fs::path, std::string>> queue_;
    std::multiset<fs::path> pending_;
    std::vector<Done> done_;
    std::vector<std::thread> threads_;
    bool closing_ = false;
};

}  // namespace

std::string_view stageText(FileBatchStage stage) {
    switch (stage) {
        case FileBatchStage::Replace:
            return " 替换......";
        case FileBatchStage::Save:
            return " 保存......";
        case FileBatchStage::Merge:
            return " 合并......";
        case FileBatchStage::Split:
            return "  分割......";
    }
    return {};
}

fs::path FileBatchJob::backupPath(const fs::path& file) {
    return suffixed(file, "_备份_");
}

fs::path FileBatchJob::partPath(const fs::path& file, size_t k) {
    return suffixed(file, "_[" + std::to_string(k) + "]_");
}

FileBatchJob::FileBatchJob(FileBatchOptions options, std::vector<fs::path> files)
    : options_(std::move(options)), files_(std::move(files)) {}

struct FileBatchJob::Run {
    const FileBatchOptions& options;
    FileBatchObserver* observer;
    FileBatchOutcome outcome;
    const std::atomic<bool>* cancel = nullptr;
    bool interrupted = false;  // cancelled in the middle of a file, which was left as it was

    bool merging = false;
    bool mergeStarted = false;
    TextEncoding mergeEncoding = TextEncoding::Ansi;
    bool mergeLossy = false;
    std::string merged;
    std::vector<fs::path> mergedSources;
    bool splitFailed = false;  // any part write of this run
    std::vector<fs::path> unreadable;
    std::set<fs::path> unflushed;  // folders of writes not yet flushed
    // Only for runs that replace and do nothing else: merging and splitting
    // go on from the text as written.
    std::unique_ptr<BackgroundWrites> background;

    void flushAll() {
        std::set<dev_t> devices;
        for (const fs::path& folder : unflushed) {
            struct stat st {};
            const fs::path at = folder.empty() ? fs::path(".") : folder;
            if (::stat(at.c_str(), &st) == 0 && devices.insert(st.st_dev).second) flushFileSystem(at);
        }
        unflushed.clear();
    }

    void tell(std::string text, const char* title) {
        FileBatchMessage message{std::move(text), title};
        if (observer) observer->message(message);
        outcome.messages.push_back(std::move(message));
    }
    void enter(size_t index, FileBatchStage stage) {
        if (observer) observer->stage(index, outcome.total, stage);
    }

    // Bytes of the text in `encoding`, with the mark when `marked`; nothing
    // when the encoding cannot hold every character (`lost` says how many).
    std::optional<std::string> encode(std::string_view utf8, TextEncoding encoding, bool marked, size_t& lost) const {
        EncodedText encoded = encodeText(utf8, encoding, options.codePage);
        lost = encoded.lostCharacters;
        if (!encoded.lossless()) return std::nullopt;
        if (!marked) return std::move(encoded.bytes);
        std::string bytes(byteOrderMark(encoding));
        bytes += encoded.bytes;
        return bytes;
    }

    // The same check the writer makes, before anything is read: a merged
    // file that can never be written must not cost the user a source.
    bool mergeTargetUsable(const std::vector<fs::path>& files) const {
        const fs::path& target = options.mergeTarget;
        if (target.empty() || !target.has_filename()) return false;
        const FileKind kind = fileKind(target);
        if (kind != FileKind::Missing && kind != FileKind::Regular) return false;
        if (kind == FileKind::Regular && isReadOnlyFile(target)) return false;
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        if (fileKind(folder) != FileKind::Folder || ::access(folder.c_str(), W_OK | X_OK) != 0) return false;
        // The merged file must not be one of its own sources: deleting the
        // sources would delete it, and writing it would change a source.
        std::error_code ec;
        for (const fs::path& file : files) {
            if (fs::equivalent(file, target, ec)) return false;
            if (file.lexically_normal() == target.lexically_normal()) return false;
        }
        return true;
    }

    std::optional<LoadedText> load(const fs::path& file, const std::string& bytes) {
        LoadedText text;
        text.encoding = TextCodec::detect(bytes);
        text.marked = text.encoding != TextEncoding::Ansi && bytes.starts_with(byteOrderMark(text.encoding));
        bool isText = !hasNulNearStart(
            text.marked ? std::string_view(bytes).substr(byteOrderMark(text.encoding).size()) : std::string_view(bytes),
            text.encoding);
        if (isText) {
            DecodedText decoded = TextCodec::decode(bytes, text.encoding, options.codePage);
            isText = decoded.ok && decoded.report.valid;
            text.utf8 = std::move(decoded.utf8);
        }
        if (!isText) {
            ++outcome.notText;
            tell(file.string() + "\r\n不是文本文件（含有空字节，或有不属于" +
                     std::string(encodingLabel(text.encoding)) + "编码的字节），已跳过。",
                 kReplaceTitle);
            return std::nullopt;
        }
        return text;
    }

    // One file's replacement is one scan with one budget; "取消" stops it too.
    ReplaceOutcome replaced(std::string_view text) const {
        ReplaceOptions replace;
        replace.regex = options.regex;
        replace.matchCase = options.matchCase;
        replace.variables = options.variables;
        replace.fill = options.fill;
        replace.now = options.now;
        ScanGuard guard(text.size(), cancel);
        if (!options.list) return ReplaceEngine::replaceAll(text, options.find, options.replacement, replace, guard);
        return ReplaceEngine::replaceList(text, splitLines(options.find), splitLines(options.replacement), replace,
                                          guard);
    }

    // False when the run was cancelled during this file's replacement.
    bool replace(size_t index, const fs::path& file, const std::string& bytes, LoadedText& text) {
        enter(index, FileBatchStage::Replace);
        if (options.backup) {
            const fs::path backup = backupPath(file);
            WriteOptions write = kDurableWrite;
            write.mode = copyPermissions(file);  // as private as the file it keeps
            if (!writeFileAtomic(backup, bytes, write)) {
                ++outcome.failures;
                tell("在创建备份文件:" + backup.string() + "\r\n时出错，将跳过这个未备份的文件。", kReplaceTitle);
                return true;
            }
        }
        ReplaceOutcome outcomeOfScan = replaced(text.utf8);
        if (outcomeOfScan.scan.end == ScanEnd::Cancelled) return false;
        if (!outcomeOfScan.finished()) {
            // Half a replacement is never written: the file keeps its bytes.
            ++outcome.tooComplex;
            tell(outcomeOfScan.stopMessage + "，文件未改写：\r\n" + file.string(), kReplaceTitle);
            return true;
        }
        std::string result = std::move(outcomeOfScan.text);
        if (result == text.utf8) return true;  // nothing to write: the file keeps its bytes and its time
        size_t lost = 0;
        const std::optional<std::string> out = encode(result, text.encoding, text.marked, lost);
        if (!out) {
            ++outcome.failures;
            tell("替换后有 " + std::to_string(lost) + " 个字符无法以原来的编码（" +
                     std::string(encodingLabel(text.encoding)) + "）保存，文件未改写：\r\n" + file.string(),
                 kReplaceTitle);
            return true;
        }
        enter(index, FileBatchStage::Save);
        if (background) {
            // Nothing after this step reads the text: the write may finish later.
            background->write(file, std::move(*out));
            return true;
        }
        if (written(file, writeFileAtomic(file, *out, kBatchWrite))) text.utf8 = std::move(result);
        return true;
    }

    // A replaced file's write has ended; true when it succeeded.
    bool written(const fs::path& file, const WriteResult& result) {
        if (!result) {
            ++outcome.failures;
            tell("写出文件出错：" + file.string() + "\r\n" + result.error, kReplaceTitle);
            return false;
        }
        ++outcome.replaced;
        unflushed.insert(file.parent_path());
        return true;
    }

    void collectWrites(bool all) {
        if (!background) return;
        for (const BackgroundWrites::Done& done : all ? background->finish() : background->collect())
            written(done.file, done.result);
    }

    void merge(size_t index, const fs::path& file, const LoadedText& text) {
        enter(index, FileBatchStage::Merge);
        if (!mergeStarted) {
            mergeStarted = true;
            mergeEncoding = text.encoding;
            if (text.marked) merged = byteOrderMark(mergeEncoding);
        }
        std::string piece;
        if (options.mergeNames) {
            if (!mergedSources.empty()) piece = "\r\n\r\n";
            piece += file.filename().string() + "\r\n";
        }
        piece += text.utf8;
        EncodedText encoded = encodeText(piece, mergeEncoding, options.codePage);
        if (!encoded.lossless()) {
            // Merged all the same, but then no source may go.
            mergeLossy = true;
            tell(file.string() + "\r\n有 " + std::to_string(encoded.lostCharacters) + " 个字符无法以合并文件的编码（" +
                     std::string(encodingLabel(mergeEncoding)) + "）保存，源文件将不会被删除。",
                 kMergeTitle);
        }
        merged += encoded.bytes;
        mergedSources.push_back(file);
    }

    void finishMerge() {
        if (!merging) return;
        if (outcome.cancelled) {
            tell("操作已取消，合并文件未写出：" + options.mergeTarget.string(), kMergeTitle);
            return;
        }
        // As private as the most private of its sources (and of the file it replaces).
        std::vector<fs::path> privacy = mergedSources;
        if (fileKind(options.mergeTarget) == FileKind::Regular) privacy.push_back(options.mergeTarget);
        if (const WriteResult written = writeFileAtomic(
                options.mergeTarget, merged, WriteOptions{.followSymlink = false, .mode = copyPermissions(privacy)});
            !written) {
            ++outcome.failures;
            tell("写出文件出错：" + options.mergeTarget.string(), kMergeTitle);
            return;
        }
        outcome.mergeWritten = true;
        if (!options.mergeDeleteSources || mergeLossy) return;
        for (const fs::path& source : mergedSources) removeSource(source, kMergeTitle);
    }

    void removeSource(const fs::path& source, const char* title) {
        std::error_code ec;
        if (fs::remove(source, ec)) {
            ++outcome.deleted;
        } else if (ec) {
            ++outcome.failures;
            tell("删除源文件出错：" + source.string() + "\r\n" + ec.message(), title);
        }
    }

    // The pieces of a line split: each holds `n` lines with their own
    // endings (CR LF, LF or a lone CR), the last one the rest. A final line
    // break ends the last line rather than starting an empty one, so no part
    // is empty. Nothing when the text has no more than n lines.
    static std::vector<std::string_view> lineParts(std::string_view text, std::uint64_t n) {
        std::vector<std::string_view> parts;
        if (n == 0 || text.empty()) return parts;
        std::vector<size_t> ends;  // just past each line break
        for (size_t at = linebreaks::find(text); at != std::string_view::npos; at = linebreaks::find(text, ends.back()))
            ends.push_back(at + linebreaks::lengthAt(text, at));
        const size_t lines = ends.size() + (ends.empty() || ends.back() < text.size() ? 1 : 0);
        if (n >= lines) return parts;
        size_t start = 0;
        for (size_t k = n; k <= ends.size(); k += n) {
            const size_t end = ends[k - 1];
            parts.push_back(text.substr(start, end - start));
            start = end;
        }
        if (start < text.size()) parts.push_back(text.substr(start));
        return parts;
    }

    // Pieces of `unitsPerPiece` UTF-16 code units; a character outside the
    // BMP is never cut in two, so its piece gets one unit more.
    static std::vector<std::string_view> unitParts(std::string_view text, std::uint64_t unitsPerPiece) {
        std::vector<std::string_view> parts;
        if (unitsPerPiece == 0) unitsPerPiece = 1;
        size_t start = 0;
        std::uint64_t units = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (isContinuation(c)) continue;
            if (units >= unitsPerPiece) {
                parts.push_back(text.substr(start, i - start));
                start = i;
                units = 0;
            }
            units += unitsOf(c);
        }
        if (start < text.size()) parts.push_back(text.substr(start));
        return parts;
    }

    static std::uint64_t utf16Units(std::string_view text) {
        std::uint64_t units = 0;
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (!isContinuation(c)) units += unitsOf(c);
        }
        return units;
    }

    void split(size_t index, const fs::path& file, const LoadedText& text) {
        enter(index, FileBatchStage::Split);
        std::vector<std::string_view> parts;
        const char* title = kSizeSplitTitle;
        const std::uint64_t value = options.splitValue;
        switch (options.splitMode) {
            case SplitMode::Lines:
                title = kLineSplitTitle;
                parts = lineParts(text.utf8, value);
                break;
            case SplitMode::Size: {
                // K thousand bytes of UTF-16; an Ansi file's characters are mostly two bytes.
                if (value == 0) break;
                const std::uint64_t bytes = value * 1000 * (text.encoding == TextEncoding::Ansi ? 2 : 1);
                parts = unitParts(text.utf8, std::max<std::uint64_t>(bytes / 2, 1));
                break;
            }
            case SplitMode::Count: {
                if (value == 0) break;
                // The UTF-16 length counts its two-byte mark; the piece size is even.
                std::uint64_t bytes = (utf16Units(text.utf8) * 2 + 2) / value;
                if (bytes % 2 != 0) ++bytes;
                parts = unitParts(text.utf8, std::max<std::uint64_t>(bytes / 2, 1));
                break;
            }
        }
        if (parts.empty()) return;
        bool allWritten = true;
        for (size_t k = 1; k <= parts.size(); ++k) {
            const fs::path part = partPath(file, k);
            size_t lost = 0;
            const std::optional<std::string> bytes = encode(parts[k - 1], text.encoding, text.marked, lost);
            WriteResult written;
            if (bytes) {
                WriteOptions write = kDurableWrite;
                write.flush = options.splitDeleteSources;
                write.mode = copyPermissions(file);
                written = writeFileAtomic(part, *bytes, write);
                if (!write.flush) unflushed.insert(file.parent_path());
            }
            if (!written) {
                allWritten = false;
                splitFailed = true;
                ++outcome.failures;
                tell("写出文件失败：" + part.string() + "\r\n将跳过当前分割操作。", title);
                continue;
            }
            ++outcome.partsWritten;
        }
        if (options.splitDeleteSources && allWritten && !splitFailed) removeSource(file, title);
    }

    void process(size_t index, const fs::path& file) {
        collectWrites(false);
        // A path listed twice is read only after its first write ended.
        if (background && background->pending(file)) collectWrites(true);
        if (fileKind(file) == FileKind::Folder) return;  // a folder holds no text of its own
        std::string bytes;
        if (!readFile(file, bytes)) {
            ++outcome.unreadable;
            unreadable.push_back(file);
            return;
        }
        std::optional<LoadedText> text = load(file, bytes);
        if (!text) return;
        if (!options.find.empty() && !replace(index, file, bytes, *text)) {
            interrupted = true;
            return;
        }
        if (merging) merge(index, file, *text);
        if (options.split) split(index, file, *text);
    }

    void reportUnreadable() {
        if (unreadable.empty()) return;
        std::string text = "有 " + std::to_string(unreadable.size()) + " 个文件无法读取，已跳过：";
        for (const fs::path& file : unreadable) text += "\r\n" + file.string();
        tell(std::move(text), kReplaceTitle);
    }
};

FileBatchOutcome FileBatchJob::run(FileBatchObserver* observer, const std::atomic<bool>* cancel) {
    Run run{options_, observer, {}};
    run.cancel = cancel;
    run.outcome.total = files_.size();
    if (!options_.find.empty() && !options_.merge && !options_.split)
        run.background = std::make_unique<BackgroundWrites>(kWriterThreads);
    if (options_.merge && !files_.empty()) {
        run.merging = run.mergeTargetUsable(files_);
        if (!run.merging) {
            run.outcome.mergeRefused = true;
            run.tell("检测到完成写出合并文件到：" + options_.mergeTarget.string() +
                         "\r\n这次处理将不进行合并，请选择正确的保存路径。",
                     kMergeTestTitle);
        }
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        if (cancel && cancel->load()) {
            run.outcome.cancelled = true;
            break;
        }
        run.process(i, files_[i]);
        if (run.interrupted) {
            run.outcome.cancelled = true;
            break;
        }
        ++run.outcome.done;
        if (observer) observer->fileDone(run.outcome.done, files_.size());
    }
    run.collectWrites(true);
    run.flushAll();
    run.finishMerge();
    run.reportUnreadable();
    return std::move(run.outcome);
}

}  // namespace qm
