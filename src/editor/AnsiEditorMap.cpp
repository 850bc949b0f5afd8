/*
 * Translates Ansi offsets into UTF-8 editor offsets. The first editorOffset() after reset() runs
 * check() with '?' standing for lacking characters, then with them dropped; if one fits and
 * GbkCoverage is valid, lookups walk unit by unit via unitAt() from the nearest checkpoint or the
 * last cursor, otherwise prefixOffset() converts Ansi prefixes back to UTF-8. Both modes keep
 * cursor_ so rising offsets resume instead of restarting.
 */
#include "editor/AnsiEditorMap.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "editor/CharIndex.h"
#include "editor/GbkCoverage.h"

namespace qm {
namespace {

// Checkpoints fall about every 4096 Ansi bytes, so a lookup with no usable cursor walks roughly
// that far at most.
constexpr size_t kCheckpointSpacing = 4096;

// One UTF-8 sequence, or one undecodable piece sized the way the codec
// skips it (the lead byte and the continuation bytes that follow it).
// Returns the code point, or -1 for an undecodable piece.
long decode(const unsigned char* bytes, size_t size, size_t at, int& length) {
    const unsigned char lead = bytes[at];
    int need = -1;
    // Leads C0, C1, F5-FF and stray continuation bytes get no decoding and count one byte; C3 A9
    // gives need 1 and code point (3 << 6) | 0x29 = 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
        need = 2;
    else if (lead >= 0xF0 && lead <= 0xF4)
        need = 3;
    if (need < 0) {
        length = 1;
        return -1;
    }
    int n = 0;
    while (n < need && at + 1 + n < size && isUtf8Continuation(bytes[at + 1 + n])) ++n;
    length = 1 + n;
    if (n < need) return -1;
    long cp = lead & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
    for (int i = 1; i <= need; ++i) cp = (cp << 6) | (bytes[at + i] & 0x3F);
    // E0 80 80 decodes to 0, below 0x800, so it is rejected like a surrogate or a value past
    // U+10FFFF.
    const bool overlong = (need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
    return cp;
}

}  // namespace

void AnsiEditorMap::reset(const CodecPolicy& policy) {
    policy_ = policy;
    mode_ = Mode::Unchecked;
    cursor_ = {};
    checkpoints_.clear();
}

AnsiEditorMap::Unit AnsiEditorMap::unitAt(std::string_view utf8, size_t at) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    if (bytes[at] < 0x80) return {1, 1, Unit::Ascii};
    Unit unit;
    const long cp = decode(bytes, utf8.size(), at, unit.utf8Length);
    unit.ansiLength = cp < 0 ? 0 : GbkCoverage::instance().ansiLength(static_cast<char32_t>(cp));
    if (unit.ansiLength > 0) {
        unit.kind = Unit::Held;
    } else {
        unit.kind = Unit::Missing;
        // A lacking character takes one byte when the conversion wrote '?' and none when it
        // dropped it, following the lacking_ that check() set.
        unit.ansiLength = lacking_ == Lacking::Question ? 1 : 0;
    }
    return unit;
}

// Walks the whole pair once, checking every character against the Ansi
// bytes, and leaves checkpoints behind.
bool AnsiEditorMap::check(std::string_view utf8, std::string_view ansi, Lacking lacking) {
    lacking_ = lacking;
    checkpoints_.clear();
    const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* a = reinterpret_cast<const unsigned char*>(ansi.data());
    // The UTF-8 side starts after any BOM while the Ansi side starts at 0, so the pair is expected
    // to fit only if the Ansi text holds no bytes for the BOM.
    State s{0, bomLength_};
    size_t nextMark = kCheckpointSpacing;
    while (s.utf8 < utf8.size()) {
        // Marks are set before the unit that crosses them, so each checkpoint lies on a character
        // boundary of both texts and their Ansi offsets ascend, as partition_point needs.
        if (s.ansi >= nextMark) {
            checkpoints_.push_back(s);
            nextMark = s.ansi + kCheckpointSpacing;
        }
        const Unit unit = unitAt(utf8, s.utf8);
        const size_t width = static_cast<size_t>(unit.ansiLength);
        if (s.ansi + width > ansi.size()) return false;
        switch (unit.kind) {
            case Unit::Ascii:
                if (a[s.ansi] != u[s.utf8]) return false;
                break;
            case Unit::Held:
                // Only the first byte is tested: a GBK double-byte lead is 0x81 or above, while
                // the trail byte may be ASCII.
                if (width == 2 && a[s.ansi] < 0x80) return false;
                break;
            case Unit::Missing:
                if (width == 1 && a[s.ansi] != '?') return false;
                break;
        }
        s.ansi += width;
        s.utf8 += static_cast<size_t>(unit.utf8Length);
    }
    cursor_ = {0, bomLength_};
    return s.ansi == ansi.size();
}

AnsiEditorMap::State AnsiEditorMap::walkTo(std::string_view utf8, State s, size_t target, Side side) const {
    while (s.utf8 < utf8.size()) {
        const Unit unit = unitAt(utf8, s.utf8);
        const size_t width = static_cast<size_t>(unit.ansiLength);
        // For units a(1), dropped(0), b with target 1, the a passes by ending on the target; the
        // dropped one passes only for Start, so Start maps after it and End before it; a target
        // inside a double-byte character stops at its start.
        const bool before = s.ansi + width < target || (width > 0 && s.ansi + width == target) ||
                            (width == 0 && s.ansi == target && side == Side::Start);
        if (!before) break;
        s.ansi += width;
        s.utf8 += static_cast<size_t>(unit.utf8Length);
    }
    return s;
}

EditorPos AnsiEditorMap::prefixOffset(std::string_view ansi, size_t target) {
    auto convertedLength = [this](std::string_view piece) -> size_t {
        if (piece.empty()) return 0;
        ConvertResult r = TextCodec::convert(piece, TextEncoding::Ansi, TextEncoding::Utf8, 936, 0, policy_);
        return TextCodec::stripBom(r.bytes).size();
    };
    // Converted prefix lengths only extend forward, so a target behind the cursor restarts from
    // the beginning.
    if (target < cursor_.ansi) cursor_ = {};
    size_t boundary = cursor_.ansi;
    // Only whole Ansi characters enter the cached prefix; the rest up to the target is converted
    // separately and not cached.
    while (boundary < target) {
        const size_t n = ansi::charLength(ansi, boundary);
        if (boundary + n > target) break;
        boundary += n;
    }
    cursor_.utf8 += convertedLength(ansi.substr(cursor_.ansi, boundary - cursor_.ansi));
    cursor_.ansi = boundary;
    const size_t tail = convertedLength(ansi.substr(boundary, target - boundary));
    return static_cast<EditorPos>(bomLength_ + cursor_.utf8 + tail);
}

EditorPos AnsiEditorMap::editorOffset(std::string_view utf8, std::string_view ansi, size_t ansiOffset, Side side) {
    if (mode_ == Mode::Unchecked) {
        bomLength_ = utf8.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        const bool walks = GbkCoverage::instance().valid() &&
                           (check(utf8, ansi, Lacking::Question) || check(utf8, ansi, Lacking::Dropped));
        mode_ = walks ? Mode::Walk : Mode::Prefix;
        if (!walks) {
            checkpoints_.clear();
            cursor_ = {};
        }
    }
    const size_t target = std::min(ansiOffset, ansi.size());
    if (mode_ == Mode::Prefix) return prefixOffset(ansi, target);

    State start{0, bomLength_};
    auto it = std::partition_point(checkpoints_.begin(), checkpoints_.end(),
                                   [target](const State& s) { return s.ansi < target; });
    if (it != checkpoints_.begin()) start = *(it - 1);
    // walkTo never moves backward, so the cursor serves only when before the target, or on it for
    // a Start lookup, and replaces the checkpoint only when further along.
    const bool cursorUsable = cursor_.ansi < target || (cursor_.ansi == target && side == Side::Start);
    if (cursorUsable && cursor_.utf8 > start.utf8) start = cursor_;
    cursor_ = walkTo(utf8, start, target, side);
    return static_cast<EditorPos>(cursor_.utf8);
}

}  // namespace qm
