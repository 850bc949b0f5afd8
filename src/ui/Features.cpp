#include "ui/Feature.h"

#include "ui/ToolsFeature.h"

namespace qm {

std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<ToolsFeature>());
    return features;
}

}  // namespace qm
