#pragma once
// "运行" (Ctrl+7): the document run as a temporary script (src/run).

#include "ui/Feature.h"

namespace qm {

class ProgramLauncher;

class TemporaryRunFeature : public Feature {
public:
    // Without a launcher the desktop's (terminal, else detached) is used.
    explicit TemporaryRunFeature(ProgramLauncher* launcher = nullptr);
    ~TemporaryRunFeature() override;
    void install(FeatureHost& host) override;

private:
    void run();

    std::unique_ptr<ProgramLauncher> ownLauncher_;
    ProgramLauncher* launcher_;
    const FeatureContext* context_ = nullptr;
};

}  // namespace qm
