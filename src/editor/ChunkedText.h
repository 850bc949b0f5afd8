#pragma once
// An immutable text kept as a list of shared, immutable pieces.
//
// The time tree keeps dozens of whole-text snapshots that differ by a few
// typed characters. A snapshot built against the one it was edited from
// shares every piece the two have in common, so a small edit costs a few new
// pieces instead of a whole copy.
//
// Pieces are cut where the content says (a rolling hash over the last 64
// bytes), so after an edit the cuts fall where they fell before and the
// pieces behind the edit are the same as before. Building is linear: the
// unchanged head and tail are found by comparing whole pieces, only the
// stretch between them is hashed and cut, and its pieces are looked up among
// the old pieces of that stretch. No diff is computed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class ChunkedText {
public:
    using Piece = std::shared_ptr<const std::string>;

    // Piece sizes: cuts are not made before kMinPiece bytes (except at the
    // end of the changed stretch) and always by kMaxPiece; about 24 KiB on average.
    static constexpr size_t kMinPiece = 8 * 1024;
    static constexpr size_t kMaxPiece = 64 * 1024;

    ChunkedText() = default;

    // The text cut into pieces, sharing the pieces of `base` that it contains.
    static ChunkedText build(std::string_view text, const ChunkedText* base = nullptr);

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool equals(std::string_view text) const;
    std::string toString() const;
    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    std::vector<Piece> pieces_;
    size_t size_ = 0;
};

}  // namespace qm
