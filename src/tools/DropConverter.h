#pragma once
// "拖放文件转换": dropped text files converted in place to another encoding,
// and "文件拖放替换": one file's bytes copied over another's. Paths are the
// file system's bytes (UTF-8 on Linux); messages are UTF-8.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/TextEncoding.h"

namespace qm {

struct DropConverterOptions {
    TextEncoding target = TextEncoding::Ansi;  // "转换到:"
    std::optional<TextEncoding> source;        // "高级" → "指定原编码:"; else detected per file
    bool safeMode = false;                     // " 安全模式(转换后备份源文件)"
};

class DropConverter {
public:
    struct Report {
        std::size_t files = 0;
        std::size_t succeeded = 0;
        std::vector<std::string> failures;  // one line per file left alone: path and reason
        // "转换 n 文件，全部完成！" or "转换 n 文件，失败k个。", then the failures.
        std::string summary() const;
    };

    // "[ANSI代码页]" and the conversion settings, read at the moment of use.
    void setCodec(int codePage, const CodecPolicy& policy) {
        codePage_ = codePage;
        policy_ = policy;
    }

    // Each file in drop order: read, converted (a Unicode target with its
    // mark), in safe mode its old bytes kept as <name>_备份_.<ext>, then
    // written over. A file that cannot be read, is not text, is not valid
    // in its source encoding or would lose characters is left alone, and
    // so is a file whose backup could not be written. `progress` hears the
    // counter before each file.
    Report convert(const std::vector<std::filesystem::path>& files, const DropConverterOptions& options,
                   const std::function<void(const std::string& counter)>& progress = {}) const;

    // "3/10"
    static std::string counterText(std::size_t number, std::size_t total);
    // The four choices of "转换到:" and "指定原编码:", in TextEncoding order.
    static const std::vector<std::string>& encodingChoices();
    static constexpr unsigned kOpacity = 225;  // of 255

private:
    int codePage_ = kDefaultAnsiCodePage;
    CodecPolicy policy_;
};

class DropOverwriter {
public:
    // A drop on "拖放到这以被替换": one regular file becomes the target;
    // anything else leaves the target as it was. True when taken.
    bool setTarget(const std::vector<std::filesystem::path>& dropped);
    const std::optional<std::filesystem::path>& target() const { return target_; }
    // The target's file name, empty before one is set.
    std::string targetName() const;

    // A drop on "拖放到这以替换左边的文件": the one dropped file's bytes
    // written over the target (atomically, the target keeping its
    // permissions). False, with the target untouched, when there is no
    // target, not exactly one readable file was dropped or the write failed.
    bool overwrite(const std::vector<std::filesystem::path>& dropped) const;

    static const std::string& failureText();   // "替换失败！"
    static const std::string& failureTitle();  // "错误"
    static constexpr unsigned kOpacity = 220;  // of 255

private:
    std::optional<std::filesystem::path> target_;
};

}  // namespace qm
