#include "ui/Feature.h"

namespace qm {

std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    return features;
}

}  // namespace qm
