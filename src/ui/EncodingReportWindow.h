#pragma once
// The encoding report window "Quillmere 识别文本编码": the file name,
// " 的文件编码是:" and the encoding's label with its picture; "确定" closes it.

#include <QDialog>
#include <string_view>

#include "codec/TextEncoding.h"

namespace qm {

class EncodingReportWindow : public QDialog {
    Q_OBJECT
public:
    // fileNameAnsi: the file name as program text.
    EncodingReportWindow(std::string_view fileNameAnsi, TextEncoding encoding, QWidget* owner = nullptr);

    // Shows the window modally.
    static void report(std::string_view fileNameAnsi, TextEncoding encoding, QWidget* owner = nullptr);
};

}  // namespace qm
