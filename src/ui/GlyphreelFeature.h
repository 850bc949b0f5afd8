#pragma once
// The character-animation player: built-in extension 1019 and its entries
// in the editor's context menu ("暂停\播放" and "停止播放" while playing,
// "显示Glyphreel窗口" while the player exists).

#include <QPointer>
#include <memory>

#include "ui/Feature.h"

namespace qm {

class GlyphreelWindow;
class ProcessLauncher;

class GlyphreelFeature : public Feature {
public:
    GlyphreelFeature();
    ~GlyphreelFeature() override;
    void install(FeatureHost& host) override;
    void closing() override;
    GlyphreelWindow* open();
    GlyphreelWindow* window() const;

private:
    FeatureHost* host_ = nullptr;
    std::unique_ptr<ProcessLauncher> launcher_;
    QPointer<GlyphreelWindow> window_;
};

}  // namespace qm
