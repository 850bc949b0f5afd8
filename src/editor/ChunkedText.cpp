#include "editor/ChunkedText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace qm {

namespace {

// The rolling ("gear") hash: h = (h << 1) + gear[byte]. Its top bits depend
// on the last 64 bytes only, so a cut depends on nearby content alone.
constexpr std::array<uint64_t, 256> makeGear() {
    std::array<uint64_t, 256> table{};
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (uint64_t& value : table) {  // splitmix64
        state += 0x9E3779B97F4A7C15ULL;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        value = z ^ (z >> 31);
    }
    return table;
}
constexpr std::array<uint64_t, 256> kGear = makeGear();
constexpr size_t kWindow = 64;
constexpr int kCutBits = 14;  // a cut about every 16 KiB past the minimum

// End of the piece that starts at `start`.
size_t nextCut(std::string_view bytes, size_t start) {
    static_assert(ChunkedText::kMinPiece >= kWindow);
    if (bytes.size() - start <= ChunkedText::kMinPiece) return bytes.size();
    const size_t limit = std::min(bytes.size(), start + ChunkedText::kMaxPiece);
    const size_t firstCut = start + ChunkedText::kMinPiece;
    uint64_t hash = 0;
    for (size_t i = firstCut - kWindow; i < limit; ++i) {
        hash = (hash << 1) + kGear[static_cast<unsigned char>(bytes[i])];
        if (i + 1 >= firstCut && (hash >> (64 - kCutBits)) == 0) return i + 1;
    }
    return limit;
}

bool sameBytes(std::string_view text, size_t offset, const std::string& piece) {
    return offset + piece.size() <= text.size() && std::memcmp(text.data() + offset, piece.data(), piece.size()) == 0;
}

// Old pieces of the changed stretch by content, so that the parts of it the
// edit did not touch are shared again.
class PieceIndex {
public:
    void add(const ChunkedText::Piece& piece) { byHash_.emplace(hash(*piece), piece); }

    ChunkedText::Piece make(std::string_view bytes) const {
        if (byHash_.empty()) return std::make_shared<const std::string>(bytes);
        const auto [first, last] = byHash_.equal_range(hash(bytes));
        for (auto it = first; it != last; ++it) {
            if (*it->second == bytes) return it->second;
        }
        return std::make_shared<const std::string>(bytes);
    }

private:
    static size_t hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }
    std::unordered_multimap<size_t, ChunkedText::Piece> byHash_;
};

void appendCut(std::vector<ChunkedText::Piece>& out, std::string_view bytes, const PieceIndex& index) {
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = nextCut(bytes, start);
        out.push_back(index.make(bytes.substr(start, end - start)));
        start = end;
    }
}

}  // namespace

ChunkedText ChunkedText::build(std::string_view text, const ChunkedText* base) {
    static const std::vector<Piece> kNone;
    const std::vector<Piece>& old = base != nullptr ? base->pieces_ : kNone;

    // Unchanged head: whole pieces equal to the text at the same offset.
    size_t head = 0;
    size_t headBytes = 0;
    while (head < old.size() && sameBytes(text, headBytes, *old[head])) {
        headBytes += old[head]->size();
        ++head;
    }

    // Unchanged tail: whole pieces equal to the text at the same distance from
    // its end, never reaching into the head.
    size_t tail = old.size();
    size_t tailBytes = 0;
    while (tail > head) {
        const std::string& piece = *old[tail - 1];
        if (headBytes + tailBytes + piece.size() > text.size() ||
            !sameBytes(text, text.size() - tailBytes - piece.size(), piece)) {
            break;
        }
        tailBytes += piece.size();
        --tail;
    }

    if (tail > head || headBytes + tailBytes < text.size()) {
        // A short piece beside the change is cut again with it; otherwise
        // typing at a piece's edge would add a piece per keystroke.
        if (head > 0 && old[head - 1]->size() < kMinPiece) {
            --head;
            headBytes -= old[head]->size();
        }
        if (tail < old.size() && old[tail]->size() < kMinPiece) {
            tailBytes -= old[tail]->size();
            ++tail;
        }
    }

    PieceIndex index;
    for (size_t i = head; i < tail; ++i) index.add(old[i]);

    ChunkedText out;
    out.size_ = text.size();
    out.pieces_.reserve(old.size() + 4);
    out.pieces_.insert(out.pieces_.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(head));
    appendCut(out.pieces_, text.substr(headBytes, text.size() - headBytes - tailBytes), index);
    out.pieces_.insert(out.pieces_.end(), old.begin() + static_cast<std::ptrdiff_t>(tail), old.end());
    return out;
}

bool ChunkedText::equals(std::string_view text) const {
    if (text.size() != size_) return false;
    size_t offset = 0;
    for (const Piece& piece : pieces_) {
        if (!sameBytes(text, offset, *piece)) return false;
        offset += piece->size();
    }
    return true;
}

std::string ChunkedText::toString() const {
    std::string text;
    text.reserve(size_);
    for (const Piece& piece : pieces_) text += *piece;
    return text;
}

}  // namespace qm
