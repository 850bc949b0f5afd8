/*
 * Lists every feature in the order the main window installs them. The order matters when two
 * features provide the same chrome command, because the host keeps the last provider.
 */
#include "ui/ArchiveFeature.h"
#include "ui/CodeColouringFeature.h"
#include "ui/EncodingToolsFeature.h"
#include "ui/Feature.h"
#include "ui/FileOpsFeature.h"
#include "ui/GlyphreelFeature.h"
#include "ui/KnowledgeFeature.h"
#include "ui/LocateFeature.h"
#include "ui/PreviewFeature.h"
#include "ui/SearchFeature.h"
#include "ui/SmallToolsFeature.h"
#include "ui/TemporaryRunFeature.h"
#include "ui/ToolsFeature.h"

namespace qm {

// Each call creates fresh instances, which the caller owns through the unique_ptrs.
std::vector<std::unique_ptr<Feature>> createFeatures() {
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<ToolsFeature>());
    features.push_back(std::make_unique<SearchFeature>());
    features.push_back(std::make_unique<LocateFeature>());
    features.push_back(std::make_unique<EncodingToolsFeature>());
    features.push_back(std::make_unique<TemporaryRunFeature>());
    features.push_back(std::make_unique<KnowledgeFeature>());
    features.push_back(std::make_unique<CodeColouringFeature>());
    features.push_back(std::make_unique<PreviewFeature>());
    features.push_back(std::make_unique<ArchiveFeature>());
    features.push_back(std::make_unique<GlyphreelFeature>());
    features.push_back(std::make_unique<FileOpsFeature>());
    features.push_back(std::make_unique<SmallToolsFeature>());
    return features;
}

}  // namespace qm
