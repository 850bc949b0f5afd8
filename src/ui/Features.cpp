#include "ui/Feature.h"

#include "ui/SearchFeature.h"
#include "ui/ToolsFeature.h"

namespace qm {

std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<ToolsFeature>());
    features.push_back(std::make_unique<SearchFeature>());
    return features;
}

}  // namespace qm
