#pragma once
// Virtual chunks: a large document cut into pieces of about chunkSize bytes
// of UTF-16LE text, kept as the editor's UTF-8, with one piece at a time in
// the editor. Only the chunk in the editor costs widget memory; the whole
// text lives once more as the chunks.
//
// Each piece of the file is decoded from the file's own encoding, so every
// character survives (a detour through the program's ANSI would drop all
// that GBK lacks); the document writer encodes the joined text back, with
// the same counting and question as for a whole document. A boundary falls
// after chunkSize / 2 UTF-16 code units, moved back so that it never splits
// a character (a surrogate pair) or a CR LF.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/LineBreaks.h"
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

    // Builds the chunks from the file's bytes (a leading mark of the
    // encoding is dropped) in the document's encoding (Ansi in code page
    // "[ANSI代码页]"), and empties the editor. The file is decoded in
    // pieces, so besides the caller's bytes only the chunks and one piece
    // are held at a time. Bytes that are not valid in the encoding become
    // U+FFFD each and are counted in badBytes().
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
    // The new chunk shows from its top and starts a fresh undo history.
    // False (nothing done) when chunks are not active or `a` is out of range.
    bool switchTo(int a);

    // The editor's text into the current chunk (nothing when none is loaded).
    void storeCurrent();
    // All chunks in order without separators, after storeCurrent: the UTF-8
    // text of the whole document.
    std::string joined();
    // The same text handed to `write` chunk by chunk, after storeCurrent,
    // without joining it in memory. Stops at the first false `write`.
    bool writeJoined(const std::function<bool(std::string_view utf8)>& write);

    // Releases all chunks; active, current and count become false, 0, 0.
    // chunkSize stays.
    void reset();

    bool active() const { return active_; }
    int current() const { return current_; }
    int count() const { return static_cast<int>(chunks_.size()); }
    std::size_t chunkSize() const { return chunkSize_; }
    const std::vector<std::string>& chunks() const { return chunks_; }
    // Bytes of the file that were not valid in its encoding (each became one
    // U+FFFD), counted at the last load.
    std::size_t badBytes() const { return badBytes_; }
    // The kinds of line break in the file, seen at the last load.
    const linebreaks::Survey& lineBreaks() const { return lineBreaks_; }

    // Takes usableChunkSize(size); false (and chunkSize unchanged) when that is 0.
    bool setChunkSize(std::size_t size);
    // A requested size made even (rounded down); 0 when it holds no code
    // unit. A chunk still holds at least one whole character and keeps a
    // CR LF whole, so it may overshoot a tiny size by one character.
    static std::size_t usableChunkSize(std::size_t requested) {
        return requested < 2 ? 0 : requested & ~std::size_t{1};
    }

private:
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
    std::size_t badBytes_ = 0;
    linebreaks::Survey lineBreaks_;
};

}  // namespace qm
