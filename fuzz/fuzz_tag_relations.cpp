// tp.rl as any bytes: parsing and the tag tree built from it never crash,
// never keep an empty child, and never lose a tag (every tag stays in the tree).
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "archive/TextArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::ArchiveClassification c;
    c.relations = qm::TextArchive::parseTagRelations(text);
    for (const qm::TagRelation& r : c.relations)
        for (const std::string& child : r.children)
            if (child.empty()) __builtin_trap();
    // The tags are the relations' own words, so relations apply.
    for (const qm::TagRelation& r : c.relations) {
        c.tags.push_back(r.parent);
        for (const std::string& child : r.children) c.tags.push_back(child);
    }
    std::set<std::string> placed;
    std::function<void(const std::vector<qm::TagNode>&)> walk = [&](const std::vector<qm::TagNode>& nodes) {
        for (const qm::TagNode& n : nodes) {
            placed.insert(n.text);
            walk(n.children);
        }
    };
    walk(c.tagTree());
    for (const std::string& tag : c.tags)
        if (!placed.count(tag)) __builtin_trap();
    return 0;
}
