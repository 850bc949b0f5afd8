#pragma once
// The question "大尺寸文件 打开方法选择": how to open a file at or above the
// large-file size. The model holds the window's fields and its decision;
// the Qt window (ui/LargeFileMethodWindow) and test scripts drive it.
//
// Texts are program text (Ansi).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/LargeFileHandler.h"  // LargeFileMethod: 0 cancelled, 1 direct, 2 quick, 3 chunks

namespace qm {

// A file is large when its byte count reaches "[大尺寸文件标准]" × 1000.
bool isLargeFile(std::uint64_t byteCount, int thresholdKb);

class LargeFileMethodModel {
public:
    // The size field's text when the window opens, in units of 1000 bytes.
    static constexpr std::string_view kDefaultSizeText = "128";

    // byteCount: the file's size; thresholdKb: "[大尺寸文件标准]";
    // timeTreePaused: the time tree's pause flag, shown by the check box.
    LargeFileMethodModel(std::uint64_t byteCount, int thresholdKb, bool timeTreePaused);

    static const std::string& title();                              // "大尺寸文件 打开方法选择"
    static const std::string& pauseLabel();                         // "暂停时间树记录"
    static const std::string& optionLabel(LargeFileMethod option);  // "1.直接方式(默认)" ...
    const std::string& message() const { return message_; }

    bool pauseTimeTree() const { return pauseTimeTree_; }
    void setPauseTimeTree(bool on) { pauseTimeTree_ = on; }

    // The selected option (Direct until the user picks another); Cancelled is ignored.
    LargeFileMethod option() const { return option_; }
    void setOption(LargeFileMethod option);

    const std::string& sizeText() const { return sizeText_; }
    void setSizeText(std::string_view ansi) { sizeText_ = ansi; }

    // "打开" (and a double-click on an option). For the chunk option the size
    // field must give a usable chunk size; otherwise the user is told through
    // the prompt port, nothing is decided and the window stays open (false).
    bool open();
    // "取消" or closing the window.
    void cancel();

    // Cancelled until open() succeeded.
    LargeFileMethod result() const { return result_; }
    // The chunk size chosen with option 3, in bytes of UTF-16LE text.
    std::size_t chunkSize() const { return chunkSize_; }

    // The size field read as a number (leading blanks, optional sign, digits
    // and a decimal fraction; the rest is ignored, no digits reads as 0),
    // times 1000, made an integer by truncation and then made usable by
    // ChunkSet::usableChunkSize. Nothing when the result cannot be used
    // (0, negative, not a number).
    static std::optional<std::size_t> chunkSizeFromField(std::string_view ansi);

private:
    std::string message_;
    bool pauseTimeTree_ = false;
    LargeFileMethod option_ = LargeFileMethod::Direct;
    std::string sizeText_{kDefaultSizeText};
    LargeFileMethod result_ = LargeFileMethod::Cancelled;
    std::size_t chunkSize_ = 0;
};

}  // namespace qm
