#include "ui/Feature.h"

#include "ui/CodeColouringFeature.h"

namespace qm {

std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<CodeColouringFeature>());
    return features;
}

}  // namespace qm
