/*
 * Keeps the chunk window's selection in step with a ChunkSet. opened(), double-clicks and the four
 * buttons all go through activate(), which records the selection and switches only to a chunk not
 * already in the editor. Entries are rebuilt from the set's count on each call, and shouldClose()
 * follows the set's active flag.
 */
#include "largefile/ChunkWindowModel.h"

#include "codec/TextCodec.h"
#include "largefile/ChunkSet.h"

namespace qm {

const std::string& ChunkWindowModel::title() {
    return ansiLiteral("虚拟分块");
}

std::string ChunkWindowModel::entryText(int chunk) {
    const std::string number = std::to_string(chunk);
    return number + ansiLiteral(".分块_") + number;
}

std::vector<std::string> ChunkWindowModel::entries() const {
    std::vector<std::string> list;
    list.reserve(static_cast<size_t>(chunks_.count()));
    for (int chunk = 1; chunk <= chunks_.count(); ++chunk) list.push_back(entryText(chunk));
    return list;
}

bool ChunkWindowModel::inRange(int chunk) const {
    return chunk >= 1 && chunk <= chunks_.count();
}

void ChunkWindowModel::opened() {
    selected_ = 0;
    if (!chunks_.active()) return;
    // A current chunk of 0 means a fresh load with nothing in the editor yet, so chunk 1 is shown.
    activate(chunks_.current() == 0 ? 1 : chunks_.current());
}

void ChunkWindowModel::setSelected(int chunk) {
    if (inRange(chunk)) selected_ = chunk;
}

void ChunkWindowModel::activate(int chunk) {
    if (!chunks_.active() || !inRange(chunk)) return;
    selected_ = chunk;
    // Switching to the shown chunk would store and reload it and mark the document unsaved.
    if (chunk != chunks_.current()) chunks_.switchTo(chunk);
}

void ChunkWindowModel::first() {
    activate(1);
}

void ChunkWindowModel::previous() {
    if (selected_ > 1) activate(selected_ - 1);
}

void ChunkWindowModel::next() {
    // selected_ >= 1 stops next() when nothing is selected.
    if (selected_ >= 1 && selected_ < chunks_.count()) activate(selected_ + 1);
}

void ChunkWindowModel::last() {
    activate(chunks_.count());
}

bool ChunkWindowModel::shouldClose() const {
    return !chunks_.active();
}

}  // namespace qm
