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

// Collects the UTF-16LE text piece by piece and closes a chunk every
// chunkSize bytes, converted to Ansi.
class ChunkCutter {
public:
    ChunkCutter(std::size_t chunkSize, int codePage, const CodecPolicy& policy, std::vector<std::string>& chunks)
        : chunkSize_(chunkSize), codePage_(codePage), policy_(policy), chunks_(chunks) {}

    void append(std::string_view utf16) {
        total_ += utf16.size();
        if (!pending_.empty()) {
            const std::size_t missing = chunkSize_ - pending_.size();
            if (utf16.size() < missing) {
                pending_.append(utf16);
                return;
            }
            pending_.append(utf16.substr(0, missing));
            utf16.remove_prefix(missing);
            close(pending_);
            pending_.clear();
        }
        for (; utf16.size() >= chunkSize_; utf16.remove_prefix(chunkSize_)) close(utf16.substr(0, chunkSize_));
        pending_.assign(utf16);
    }

    // The rest becomes the last chunk, which is empty when the text ends on
    // a boundary; a text shorter than one chunk gets one more empty chunk
    // (count = 1 + 1 for such a text, 1 + length / chunkSize otherwise).
    void finish() {
        close(pending_);
        std::string().swap(pending_);
        if (total_ < chunkSize_) chunks_.emplace_back();
    }

private:
    void close(std::string_view utf16) {
        std::string ansi = convertPiece(utf16, TextEncoding::Utf16Le, TextEncoding::Ansi, codePage_, policy_);
        ansi.shrink_to_fit();  // the converter's spare room would be kept for every chunk
        chunks_.push_back(std::move(ansi));
    }

    std::size_t chunkSize_;
    int codePage_;
    CodecPolicy policy_;
    std::vector<std::string>& chunks_;
    std::string pending_;
    std::size_t total_ = 0;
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

// Chunks hold Ansi text in the code page they were built with, so every
// conversion of a chunk uses that same setting; reading them with a fixed
// code page would garble (and on saving corrupt) any other code page's text.
int ChunkSet::codePage() const {
    return settings_.integer(SettingKey::AnsiCodePage);
}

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
    const int codePage = this->codePage();
    const CodecPolicy policy = settings_.codecPolicy();
    active_ = true;
    current_ = 0;
    // Emptied first, so the old document's memory is free before the chunks grow.
    editor_.replaceTextWithoutBookkeeping({}, UndoMode::Reset);
    editor_.releaseCaches();

    ChunkCutter cutter(chunkSize_, codePage, policy, chunks_);
    bool first = true;
    for (std::string_view piece = pieces.next(); !piece.empty(); piece = pieces.next(), first = false) {
        if (first) piece = TextCodec::stripBom(piece);
        std::string ansi;
        if (encoding != TextEncoding::Ansi) {
            ansi = convertPiece(piece, encoding, TextEncoding::Ansi, codePage, policy);
            piece = ansi;
        }
        cutter.append(convertPiece(piece, TextEncoding::Ansi, TextEncoding::Utf16Le, codePage, policy));
        if (progress_) progress_(pieces.done(), pieces.total());
    }
    cutter.finish();
    return !pieces.failed();
}

bool ChunkSet::switchTo(int a) {
    if (!active_ || a < 1 || a > count()) return false;
    PausedTimeTree paused(timeTree_);
    storeCurrent();
    const std::string utf8 = convertPiece(chunks_[static_cast<std::size_t>(a - 1)], TextEncoding::Ansi,
                                          TextEncoding::Utf8, codePage(), settings_.codecPolicy());
    // No undo across chunks: undoing the switch would pour the previous
    // chunk's text into this one.
    editor_.setTextUtf8(utf8, UndoMode::Reset);
    editor_.setFirstVisibleLine(0);
    current_ = a;
    if (markUnsaved_) markUnsaved_();
    return true;
}

void ChunkSet::storeCurrent() {
    if (!active_ || current_ < 1 || current_ > count()) return;
    std::string ansi = convertPiece(editor_.wholeTextUtf8(), TextEncoding::Utf8, TextEncoding::Ansi, codePage(),
                                    settings_.codecPolicy());
    ansi.shrink_to_fit();
    chunks_[static_cast<std::size_t>(current_ - 1)] = std::move(ansi);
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

bool ChunkSet::writeJoined(const std::function<bool(std::string_view ansi)>& write) {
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
    active_ = false;
    current_ = 0;
}

}  // namespace qm
