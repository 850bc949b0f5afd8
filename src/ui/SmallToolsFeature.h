#pragma once
// The small tools of the extension library: "电脑信息获取" (1004), "小便签"
// (1009) and "自动滚屏" (1015).

#include <QPointer>

#include "ui/Feature.h"

namespace qm {

class AutoScrollWindow;
class ComputerInfoWindow;
class StickyNoteWindow;

class SmallToolsFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;

private:
    QPointer<ComputerInfoWindow> computerInfo_;
    QPointer<AutoScrollWindow> autoScroll_;
    QPointer<StickyNoteWindow> stickyNote_;
};

}  // namespace qm
