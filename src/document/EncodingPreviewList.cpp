/*
 * Backs the encoding preview window. Dropped names are split and remembered, and rebuild() turns
 * each into a row: it reads up to 64 KiB, detects the encoding, and feeds the first kSampleBytes
 * to EncodingPreview for four previews, each cut to kPreviewBytes. remove() drops rows and their
 * remembered names together, so refresh() does not bring them back. convertAll rewrites each row's
 * file through convertFile, backing it up first when required, then rebuilds so the rows show the
 * new encodings. The code page and policy from setCodec are used by rebuild, convertAll and
 * displayText alike.
 */
#include "document/EncodingPreviewList.h"

#include <algorithm>
#include <fstream>

#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/FileConversion.h"
#include "codec/TextCodec.h"
#include "document/EncodingPreview.h"

namespace qm {
namespace {

// Enough of the start to tell UTF-8 from Ansi by content; a large file is
// never read whole for a preview.
constexpr std::size_t kDetectBytes = 64 * 1024;

// Anything but a regular file fails before opening. A short file just shrinks the buffer; the
// end-of-file and fail bits a short read sets still count as success, and only badbit fails.
bool readStart(const std::filesystem::path& file, std::size_t limit, std::string& bytes) {
    if (fileKind(file) != FileKind::Regular) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// CR LF as two spaces, then whole characters up to the limit.
std::string shown(std::string text, std::size_t limit) {
    // The replacement comes before the cut, so each CR LF still costs two bytes of the limit.
    text = ansi::replaceAll(text, "\r\n", "  ");
    std::size_t end = 0;
    while (end < text.size() && end + ansi::charLength(text, end) <= limit) end += ansi::charLength(text, end);
    text.resize(end);
    return text;
}

std::vector<std::string> splitNames(std::string_view names) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // `<=` lets the text after the last newline count as a name. For example, "a\r\nb\n" gives "a"
    // and "b", and empty lines are skipped. `at` moves one past the size to end the loop.
    while (at <= names.size()) {
        std::size_t end = names.find('\n', at);
        if (end == std::string_view::npos) end = names.size();
        std::string_view name = names.substr(at, end - at);
        if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
        if (!name.empty()) out.emplace_back(name);
        at = end + 1;
    }
    return out;
}

void tell(UserPrompt& prompt, const std::string& utf8) {
    // The message is built as UTF-8 and converted to Ansi for the prompt.
    prompt.confirm(utf8ToAnsi(utf8), ConfirmLayout::Ok, ansiLiteral("错误"));
}

}  // namespace

void EncodingPreviewList::fill(std::string_view names) {
    names_ = splitNames(names);
    rebuild();
}

void EncodingPreviewList::refresh() {
    rebuild();
}

void EncodingPreviewList::rebuild() {
    // Every rebuild reads each file from disk again, so a refresh picks up outside changes.
    rows_.clear();
    rows_.reserve(names_.size());
    for (const std::string& name : names_) {
        EncodingPreviewRow row;
        row.path = name;
        row.fileName = row.path.filename().string();
        std::string start;
        // A file that cannot be read shows empty previews.
        if (readStart(row.path, kDetectBytes, start)) {
            // The last argument is true when the read filled all 64 KiB, meaning the file may go
            // on past the sample.
            row.encoding = TextCodec::detect(start, DetectRule::MarkThenContent, start.size() == kDetectBytes);
            // Detection looks at up to 64 KiB, but the previews use only the first 2012 bytes.
            start.resize(std::min(start.size(), kSampleBytes));
            const EncodingPreview preview(start, codePage_, policy_, row.encoding);
            for (std::size_t n = 0; n < 4; ++n) {
                std::string text = preview.entries()[n].text;
                // The Ansi reading shows the bytes as far as the first NUL.
                if (n == 0) text.resize(std::min(text.size(), text.find('\0')));
                row.previews[n] = shown(std::move(text), kPreviewBytes);
            }
        }
        rows_.push_back(std::move(row));
    }
}

void EncodingPreviewList::remove(std::vector<std::size_t> rows) {
    // Sorting, deduplicating and erasing from the highest index down keep the lower indexes valid.
    // For example, {3, 1, 3} becomes {1, 3}: row 3 goes first, then row 1. Indexes past the end
    // are skipped.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it >= rows_.size()) continue;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*it));
        if (*it < names_.size()) names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

EncodingPreviewList::Outcome EncodingPreviewList::convertAll(
    TextEncoding target, bool safeMode, UserPrompt& prompt,
    const std::function<void(std::size_t, std::size_t)>& progress) {
    Outcome outcome;
    // A backup is made for any Unicode target, and for Ansi only in safe mode.
    const bool backup = target != TextEncoding::Ansi || safeMode;
    const std::size_t total = rows_.size();
    for (std::size_t i = 0; i < total; ++i) {
        // Reports before each file with done = i; the final call after the loop reports (total,
        // total).
        if (progress) progress(i, total);
        const std::filesystem::path path = rows_[i].path;
        std::string bytes;
        if (!readFile(path, bytes)) {
            tell(prompt, "读取文件:" + path.string());
            ++outcome.skipped;
            continue;
        }
        const FileConversion conversion = convertFile(bytes, std::nullopt, target, codePage_, policy_);
        if (!conversion.ok()) {
            tell(prompt, refusalText(conversion, target) + "，未转换:" + path.string());
            ++outcome.skipped;
            continue;
        }
        // Already in the target encoding: nothing to write.
        if (conversion.bytes == bytes) {
            ++outcome.converted;
            continue;
        }
        // The copy of the old bytes is as private as the file.
        if (backup &&
            !writeFileAtomic(conversionBackupPath(path), bytes, WriteOptions{.mode = copyPermissions(path)})) {
            tell(prompt, "备份失败");
            ++outcome.skipped;
            continue;
        }
        // If this write fails, the file keeps its old bytes, while a backup already written stays
        // beside it.
        if (!writeFileAtomic(path, conversion.bytes)) {
            tell(prompt, "写出文件:" + path.string());
            ++outcome.skipped;
            continue;
        }
        ++outcome.converted;
    }
    if (progress) progress(total, total);
    // Rows are rebuilt so that detected encodings and previews reflect the rewritten files.
    rebuild();
    return outcome;
}

std::string EncodingPreviewList::displayText(std::string_view preview) const {
    // Previews hold Ansi bytes in codePage_; this decodes them for display.
    return TextCodec::decode(preview, TextEncoding::Ansi, codePage_).utf8;
}

const std::array<std::string, 4>& EncodingPreviewList::convertCaptions() {
    static const std::array<std::string, 4> captions = {"转换为ANSI", "转换为UTF-8", "转换为Unicode",
                                                        "转换为Unicode BE"};
    return captions;
}

const std::string& EncodingPreviewList::aboutText() {
    static const std::string text =
        "文本编码预览\r\n\r\n把文件拖放到列表中，同时以 ANSI、UTF-8、Unicode、Unicode BE 四种编码预览它们的开头，"
        "并可把列表中的全部文件转换为同一种编码。";
    return text;
}

}  // namespace qm
