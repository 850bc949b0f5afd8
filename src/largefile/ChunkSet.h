#pragma once
// Virtual chunks: a large document cut into pieces of chunkSize bytes of
// UTF-16LE text, kept as Ansi buffers, with one piece at a time in the
// editor. Only the chunk in the editor costs widget memory; the whole text
// lives once more as the Ansi buffers.
//
// Chunk boundaries fall every chunkSize bytes of UTF-16LE text. The chunk
// size is always even, so a boundary never cuts a UTF-16 code unit in half
// (which would corrupt both neighbours on every switch and on saving).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"
#include "largefile/LargeFileMethodModel.h"

namespace qm {

class EditorAccess;
class PieceSource;
class SettingsStore;
class TimeTree;

// Answers the method window: the Qt window runs it modally, tests script it.
// The chooser sets the model's fields and calls open() or cancel(); a model
// left undecided counts as cancelled.
using LargeFileMethodChooser = std::function<void(LargeFileMethodModel&)>;

class ChunkSet {
public:
    static constexpr std::size_t kDefaultChunkSize = 128000;

    // All three are kept by reference; settings are read at the moment of use.
    ChunkSet(EditorAccess& editor, TimeTree& timeTree, const SettingsStore& settings);
    ChunkSet(const ChunkSet&) = delete;
    ChunkSet& operator=(const ChunkSet&) = delete;

    // The method window. Without a chooser (no windows) the default option,
    // direct opening, is taken.
    void setMethodChooser(LargeFileMethodChooser chooser) { chooser_ = std::move(chooser); }
    // Called after a switch put another chunk in the editor: the document is
    // no longer saved.
    void setMarkUnsaved(std::function<void()> markUnsaved) { markUnsaved_ = std::move(markUnsaved); }

    // Asks how to open a large file of `byteCount` bytes. On "打开" the
    // check box becomes the time tree's pause flag and, for chunks, the
    // chosen size becomes chunkSize(). Cancelling changes nothing.
    LargeFileMethod chooseMethod(std::uint64_t byteCount);

    // Builds the chunks from the file's bytes (a leading mark is dropped) in
    // the document's encoding, through Ansi in code page "[ANSI代码页]", and
    // empties the editor. The file is converted in pieces, so besides the
    // caller's bytes only the chunks and one piece are held at a time.
    void load(std::string_view bytes, TextEncoding encoding);
    // The same from a file read piece by piece, so that the file's bytes are
    // never held beside the chunks. False when it could not be read to its
    // end (the chunks then hold what was read).
    bool loadFile(const std::filesystem::path& file, TextEncoding encoding);

    // Told how far loadFile and writeJoined have come (bytes of the file or
    // of the chunks), after every piece or chunk: long steps show progress.
    using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;
    void setProgress(Progress progress) { progress_ = std::move(progress); }

    // Stores the editor's text into the current chunk and puts chunk `a`
    // (1-based) in the editor, with the time tree paused for the duration.
    // Both conversions use "[ANSI代码页]", the code page the chunks were
    // built in. The new chunk shows from its top and starts a fresh undo
    // history. False (nothing done) when chunks are not active or `a` is
    // out of range.
    bool switchTo(int a);

    // The editor's text into the current chunk (nothing when none is loaded).
    void storeCurrent();
    // All chunks in order without separators, after storeCurrent: the Ansi
    // text (code page "[ANSI代码页]") of the whole document.
    std::string joined();
    // The same text handed to `write` chunk by chunk, after storeCurrent,
    // without joining it in memory. Stops at the first false `write`.
    bool writeJoined(const std::function<bool(std::string_view ansi)>& write);

    // Releases all chunks; active, current and count become false, 0, 0.
    // chunkSize stays.
    void reset();

    bool active() const { return active_; }
    int current() const { return current_; }
    int count() const { return static_cast<int>(chunks_.size()); }
    std::size_t chunkSize() const { return chunkSize_; }
    const std::vector<std::string>& chunks() const { return chunks_; }

    // Takes usableChunkSize(size); false (and chunkSize unchanged) when that is 0.
    bool setChunkSize(std::size_t size);
    // A requested size made even (rounded down); 0 when it holds no code unit.
    static std::size_t usableChunkSize(std::size_t requested) {
        return requested < 2 ? 0 : requested & ~std::size_t{1};
    }

private:
    int codePage() const;
    bool load(PieceSource& pieces, TextEncoding encoding);

    EditorAccess& editor_;
    TimeTree& timeTree_;
    const SettingsStore& settings_;
    LargeFileMethodChooser chooser_;
    std::function<void()> markUnsaved_;
    Progress progress_;

    bool active_ = false;
    int current_ = 0;
    std::size_t chunkSize_ = kDefaultChunkSize;
    std::vector<std::string> chunks_;
};

}  // namespace qm
