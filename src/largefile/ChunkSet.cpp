#include "largefile/ChunkSet.h"

#include <algorithm>

#include "codec/TextCodec.h"
#include "document/PieceConversion.h"
#include "editor/EditorAccess.h"
#include "editor/TimeTree.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

// Bytes of the file converted at a time while chunks are built.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// UTF-16 code units of a character, from its UTF-8 lead byte.
std::size_t unitsOfLead(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

std::size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Collects the decoded UTF-8 text piece by piece and closes a chunk every
// chunkSize / 2 UTF-16 code units. A boundary that would split a surrogate
// pair falls before that character; one that would fall between CR and LF
// falls before the CR, so that neither chunk holds half a line break (which
// an edit there would turn into two). A chunk never ends up empty for it: a
// chunk too small for either takes the whole character or pair.
class ChunkCutter {
public:
    ChunkCutter(std::size_t chunkSize, std::vector<std::string>& chunks)
        : units_(std::max<std::size_t>(1, chunkSize / 2)), chunks_(chunks) {}

    void append(std::string_view utf8) {
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte & 0xC0) != 0x80) totalUnits_ += unitsOfLead(byte);
        }
        pending_.append(utf8);
        cut(false);
        pending_.erase(0, start_);
        scanPos_ -= start_;
        start_ = 0;
    }

    // The rest becomes the last chunk, which is empty when the text ends on
    // a boundary; a text shorter than one chunk gets one more empty chunk
    // (count = 1 + 1 for such a text, about 1 + length / chunkSize otherwise).
    void finish() {
        cut(true);
        close(std::string_view(pending_).substr(start_));
        std::string().swap(pending_);
        start_ = scanPos_ = scanUnits_ = 0;
        if (totalUnits_ < units_) chunks_.emplace_back();
    }

private:
    void cut(bool atEnd) {
        for (;;) {
            bool full = scanUnits_ >= units_;
            while (!full && scanPos_ < pending_.size()) {
                const auto lead = static_cast<unsigned char>(pending_[scanPos_]);
                const std::size_t width = unitsOfLead(lead);
                if (scanUnits_ + width > units_ && scanUnits_ > 0) {
                    full = true;
                    break;
                }
                scanPos_ = std::min(pending_.size(), scanPos_ + utf8Length(lead));
                scanUnits_ += width;
                full = scanUnits_ >= units_;
            }
            if (!full) return;
            std::size_t end = scanPos_;
            if (pending_[end - 1] == '\r') {
                if (end == pending_.size() && !atEnd) return;  // the LF may come with the next piece
                if (end < pending_.size() && pending_[end] == '\n') end = end - 1 > start_ ? end - 1 : end + 1;
            }
            close(std::string_view(pending_).substr(start_, end - start_));
            start_ = scanPos_ = end;
            scanUnits_ = 0;
        }
    }

    void close(std::string_view utf8) { chunks_.emplace_back(utf8); }

    std::size_t units_;
    std::vector<std::string>& chunks_;
    std::string pending_;
    std::size_t start_ = 0;      // of the chunk being collected, in pending_
    std::size_t scanPos_ = 0;    // how far that chunk's code units are counted
    std::size_t scanUnits_ = 0;  // code units from start_ to scanPos_
    std::size_t totalUnits_ = 0;
};

// The time tree takes no snapshot while the editor's text is exchanged; its
// own pause state comes back afterwards.
class PausedTimeTree {
public:
    explicit PausedTimeTree(TimeTree& tree) : tree_(tree), wasPaused_(tree.paused()) { tree_.setPaused(true); }
    ~PausedTimeTree() { tree_.setPaused(wasPaused_); }
    PausedTimeTree(const PausedTimeTree&) = delete;
    PausedTimeTree& operator=(const PausedTimeTree&) = delete;

private:
    TimeTree& tree_;
    bool wasPaused_;
};

}  // namespace

ChunkSet::ChunkSet(EditorAccess& editor, TimeTree& timeTree, const SettingsStore& settings)
    : editor_(editor), timeTree_(timeTree), settings_(settings) {}

bool ChunkSet::setChunkSize(std::size_t size) {
    const std::size_t usable = usableChunkSize(size);
    if (usable == 0) return false;
    chunkSize_ = usable;
    return true;
}

LargeFileMethod ChunkSet::chooseMethod(std::uint64_t byteCount) {
    LargeFileMethodModel model(byteCount, settings_.integer(SettingKey::LargeFileThreshold), timeTree_.paused());
    if (chooser_)
        chooser_(model);
    else
        model.open();
    const LargeFileMethod method = model.result();
    if (method == LargeFileMethod::Cancelled) return method;
    timeTree_.setPaused(model.pauseTimeTree());
    if (method == LargeFileMethod::Chunks) setChunkSize(model.chunkSize());
    return method;
}

void ChunkSet::load(std::string_view bytes, TextEncoding encoding) {
    PieceSource pieces(bytes, encoding, kPieceBytes);
    load(pieces, encoding);
}

bool ChunkSet::loadFile(const std::filesystem::path& file, TextEncoding encoding) {
    PieceSource pieces(file, encoding, kPieceBytes);
    return load(pieces, encoding);
}

bool ChunkSet::load(PieceSource& pieces, TextEncoding encoding) {
    reset();
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    active_ = true;
    current_ = 0;
    // Emptied first, so the old document's memory is free before the chunks grow.
    editor_.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
    editor_.releaseCaches();

    ChunkCutter cutter(chunkSize_, chunks_);
    bool first = true;
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next(), first = false) {
        // Only the file's own mark is a mark; further pieces start with text.
        DecodedText decoded = TextCodec::decode(piece, encoding, codePage,
                                                first ? TextCodec::LeadingMark::Skip : TextCodec::LeadingMark::Keep);
        badBytes_ += decoded.ok ? decoded.report.badBytes : piece.size();
        lineBreaks_.add(decoded.utf8);
        cutter.append(decoded.utf8);
        if (progress_) progress_(pieces.done(), pieces.total());
    }
    cutter.finish();
    return !pieces.failed();
}

bool ChunkSet::switchTo(int a) {
    if (!active_ || a < 1 || a > count()) return false;
    PausedTimeTree paused(timeTree_);
    storeCurrent();
    // No undo across chunks: undoing the switch would pour the previous
    // chunk's text into this one.
    editor_.setTextUtf8(chunks_[static_cast<std::size_t>(a - 1)], UndoMode::Reset);
    editor_.setFirstVisibleLine(0);
    current_ = a;
    if (markUnsaved_) markUnsaved_();
    return true;
}

void ChunkSet::storeCurrent() {
    if (!active_ || current_ < 1 || current_ > count()) return;
    std::string text(editor_.wholeTextUtf8());
    chunks_[static_cast<std::size_t>(current_ - 1)] = std::move(text);
}

std::string ChunkSet::joined() {
    storeCurrent();
    std::size_t total = 0;
    for (const std::string& chunk : chunks_) total += chunk.size();
    std::string text;
    text.reserve(total);
    for (const std::string& chunk : chunks_) text += chunk;
    return text;
}

bool ChunkSet::writeJoined(const std::function<bool(std::string_view utf8)>& write) {
    storeCurrent();
    std::uint64_t total = 0, done = 0;
    for (const std::string& chunk : chunks_) total += chunk.size();
    for (const std::string& chunk : chunks_) {
        if (!write(chunk)) return false;
        done += chunk.size();
        if (progress_) progress_(done, total);
    }
    return true;
}

void ChunkSet::reset() {
    std::vector<std::string>().swap(chunks_);
    badBytes_ = 0;
    lineBreaks_ = {};
    active_ = false;
    current_ = 0;
}

}  // namespace qm
