#pragma once
// The batch and analysis tools in the main window: "批量化" (Ctrl+4),
// "文本分析" (Ctrl+5), "文本组合" (Ctrl+3) and "高级文本选择" (the context
// menu's "&B 高级文本选择工具" and built-in 1017).

#include <QPointer>

#include "ui/Feature.h"

namespace qm {

class AnalysisWindow;
class BatchWindow;
class ColumnSelectorWindow;
class LineCombinerWindow;

class ToolsFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;

    BatchWindow* openBatch();
    AnalysisWindow* openAnalysis();
    LineCombinerWindow* openCombiner();
    ColumnSelectorWindow* openColumnSelector();

private:
    const FeatureContext* context_ = nullptr;
    QPointer<BatchWindow> batch_;
    QPointer<AnalysisWindow> analysis_;
    QPointer<LineCombinerWindow> combiner_;
    QPointer<ColumnSelectorWindow> columns_;
};

}  // namespace qm
