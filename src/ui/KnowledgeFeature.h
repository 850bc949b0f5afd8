#pragma once
// "知识库" (the top button, 帮助 of the left column, start:wiki and start:help).

#include <QPointer>

#include "ui/Feature.h"

namespace qm {

class KnowledgeWindow;

class KnowledgeFeature : public Feature {
public:
    void install(FeatureHost& host) override;
    void closing() override;

private:
    QPointer<KnowledgeWindow> window_;
};

}  // namespace qm
