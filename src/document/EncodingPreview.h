#pragma once
// The encoding-choice window "编码选择窗口": the open file read as each of
// the four encodings, so the user can see which one gives readable text,
// and the choice that reopens the document with that encoding.
//
// Texts are program text (Ansi, code page "[ANSI代码页]").

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

class SettingsStore;

// Reopens the document (DocumentSession::open, user origin) with the
// override: a TextEncoding number plus 1. Returns whether the open succeeded.
using ReopenWithEncoding = std::function<bool(int overridePlusOne)>;

struct EncodingPreviewEntry {
    TextEncoding encoding = TextEncoding::Ansi;
    std::string label;  // "0.ANSI(936）", "1.UTF-8", "2.Unicode", "3.Unicode BE"
    std::string text;   // the first (at most) 800 bytes of the file read this way, whole characters
};

class EncodingPreview {
public:
    static constexpr std::size_t kPreviewBytes = 800;

    // fileBytes: the file as on disk (its mark is dropped here). Ansi reads
    // the bytes as Ansi and back through UTF-8, the others convert from
    // their encoding to Ansi; all in code page `ansiCodePage`.
    EncodingPreview(std::string_view fileBytes, int ansiCodePage, const CodecPolicy& policy, TextEncoding initial);

    // Reads the start of the file (no more than the previews need); a file
    // that cannot be read gives empty previews.
    static EncodingPreview fromFile(const std::filesystem::path& file, const SettingsStore& settings,
                                    TextEncoding initial);

    static const std::string& title();  // "编码选择窗口"
    static const std::string& prompt();  // "根据预览指定一个编码，编辑中的文件将以指定编码重新打开"

    const std::array<EncodingPreviewEntry, 4>& entries() const { return entries_; }
    TextEncoding selected() const { return selected_; }
    // Values outside 0-3 are ignored.
    void select(int encoding);

    // "确定" (or Enter): reopens with the selected encoding.
    bool confirm(const ReopenWithEncoding& reopen) const;

private:
    std::array<EncodingPreviewEntry, 4> entries_;
    TextEncoding selected_ = TextEncoding::Ansi;
};

// The encoding report window "Quillmere 识别文本编码": file name +
// " 的文件编码是:" + the encoding's label.
std::string encodingReportText(std::string_view fileNameAnsi, TextEncoding encoding);
const std::string& encodingReportTitle();

}  // namespace qm
