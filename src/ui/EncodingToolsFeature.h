#pragma once
// The encoding and file tools of the extension library: "拖放文件转换"
// (built-in 1002), "文件拖放替换" (1010), "文本编码预览" (1011) and
// "内码转换" (1013).

#include "ui/Feature.h"

namespace qm {

class CodeConversionWindow;
class DropConverterWindow;
class DropOverwriterWindow;
class EncodingPreviewWindow;

class EncodingToolsFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;

    void openDropConverter();
    void openDropOverwriter();
    void openEncodingPreview();
    void openCodeConversion();

private:
    const FeatureContext* context_ = nullptr;
    // Children of the main window.
    DropConverterWindow* dropConverter_ = nullptr;
    DropOverwriterWindow* dropOverwriter_ = nullptr;
    EncodingPreviewWindow* encodingPreview_ = nullptr;
    CodeConversionWindow* codeConversion_ = nullptr;
};

}  // namespace qm
