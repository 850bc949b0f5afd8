#pragma once
// The window "文本编码预览" without its widgets: dropped files listed with
// the encoding they are read in and the start of each read in all four
// encodings, and the conversion of every listed file in place to one
// encoding, with backups.
//
// Previews are program text (Ansi in the list's code page); paths and file
// names are the file system's bytes (UTF-8 on Linux).

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"

namespace qm {

class UserPrompt;

struct EncodingPreviewRow {
    std::filesystem::path path;  // column 5
    std::string fileName;        // column 0
    TextEncoding encoding = TextEncoding::Ansi;
    // Columns 1-4: the start of the file read as Ansi, UTF-8, UTF-16LE and
    // UTF-16BE, CR LF shown as two spaces, at most kPreviewBytes.
    std::array<std::string, 4> previews;
    // The picture of the encoding: 1 ANSI, 2 UTF-8, 3 Unicode, 4 Unicode BE.
    int icon() const { return static_cast<int>(encoding) + 1; }
};

class EncodingPreviewList {
public:
    static constexpr std::size_t kSampleBytes = 2012;
    static constexpr std::size_t kPreviewBytes = 140;

    // "[ANSI代码页]", "[编码策略]" and "[保守防崩溃模式]", read at the moment of use.
    void setCodec(int codePage, const CodecPolicy& policy) {
        codePage_ = codePage;
        policy_ = policy;
    }

    // A drop: the names (CR LF or LF separated) are remembered and the list rebuilt.
    void fill(std::string_view names);
    // "刷新": the remembered names again.
    void refresh();
    const std::vector<EncodingPreviewRow>& rows() const { return rows_; }
    // "从列表移除": the rows go, and their names from what "刷新" rebuilds.
    void remove(std::vector<std::size_t> rows);

    // "转换为ANSI" ... "转换为Unicode BE": every row's file rewritten in the
    // target encoding (Unicode targets with their mark), the list rebuilt
    // afterwards. The file's bytes are kept first as <name>_备份_.<ext> beside
    // it: always for a Unicode target, for ANSI only in safe mode. A file
    // that is not text, is not valid in its encoding or would lose
    // characters is left alone and reported. `progress` hears (done, total).
    struct Outcome {
        std::size_t converted = 0;
        std::size_t skipped = 0;
    };
    Outcome convertAll(TextEncoding target, bool safeMode, UserPrompt& prompt,
                       const std::function<void(std::size_t, std::size_t)>& progress = {});

    // A preview as UTF-8 for the screen.
    std::string displayText(std::string_view preview) const;

    static const std::array<std::string, 4>& convertCaptions();  // "转换为ANSI" ...
    static const std::string& aboutText();

private:
    void rebuild();

    int codePage_ = kDefaultAnsiCodePage;
    CodecPolicy policy_;
    std::vector<std::string> names_;
    std::vector<EncodingPreviewRow> rows_;
};

}  // namespace qm
