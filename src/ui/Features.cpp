#include "ui/CodeColouringFeature.h"
#include "ui/Feature.h"
#include "ui/PreviewFeature.h"
#include "ui/ToolsFeature.h"

namespace qm {

std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<ToolsFeature>());
    features.push_back(std::make_unique<CodeColouringFeature>());
    features.push_back(std::make_unique<PreviewFeature>());
    return features;
}

}  // namespace qm
