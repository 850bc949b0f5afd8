#pragma once
// The one way the program reads and writes whole files.
//
// Writes are atomic: the bytes go to a temporary file in the target's folder,
// are flushed to disk, get the old file's permissions and are renamed over
// the target. A failed write leaves the old file whole.
//
// A file the user protected is respected: a read-only file (no write
// permission, or no write bit at all for root) is never replaced, and a
// file that belongs to someone else never gets a new owner. When the old
// owner cannot be given to the new file, its bytes are copied into the
// existing file once the temporary copy is complete, or the write is
// refused when the file cannot be opened for writing.
//
// Writing in place is crash-safe as well: the old bytes are first copied
// aside into a whole backup (flushed), then the new bytes are copied into
// the file, then the backup goes. A write killed in the middle leaves the
// backup, and whoever finds it later puts the old bytes back, but only when
// the file holds nothing but the old and the new bytes of that write (a
// file someone changed since is never touched, and nothing that may be the
// only whole copy is removed).
//
// Each write holds a lock on its temporary file ("." name ".qmtmp-" pid "-"
// ten characters) until it is done, so a temporary without its lock belongs
// to a writer that is gone. Such leftovers are settled by the next write to
// the same target, and at start-up for every write noted in the journal
// (setWriteJournal). Temporaries of older versions (no pid in the name)
// are removed by the next write once they are older than a minute.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct WriteOptions {
    // When the target is a symbolic link, write the file it points to
    // (documents). Off: the link itself is replaced by a regular file, so a
    // link planted in a shared folder never redirects the write.
    bool followSymlink = true;
    // Flush the new file and its folder to disk before returning. Off for
    // runs over many files, where one flush per file costs most of the run:
    // the rename still shows every reader the old or the new file whole, and
    // the caller flushes once at the end (flushFileSystem). On ext4 the data
    // of a file renamed over another reaches the disk before the rename
    // (auto_da_alloc), so a crash leaves the old or the new content.
    bool flush = true;
    // Remove temporaries a killed process left beside the target, which
    // scans the folder. Off for many writes into one folder in a row.
    bool removeStale = true;
    // Permissions of the written file, whatever an existing one had: a copy
    // or backup of a file gets copyPermissions(source), a private file of
    // the program 0600. Unset: an existing file keeps its permissions, a
    // new one gets 0666 less the umask.
    std::optional<mode_t> mode;
};

// What identifies one state of a file on disk: a save checks it to see
// whether someone else wrote the file since it was opened or saved.
struct DiskStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modifiedNs = 0;
    bool operator==(const DiskStamp&) const = default;
};
// The stamp of what stands at `path` (links followed); nothing when it is missing.
std::optional<DiskStamp> diskStamp(const std::filesystem::path& path);

struct WriteResult {
    bool ok = false;
    std::string error;  // system message when !ok
    DiskStamp stamp;    // of the file as written, when ok
    explicit operator bool() const { return ok; }
};

// The permissions for a copy or backup of `source`: its own (never wider),
// less the umask, as cp gives them; 0600 when they cannot be read.
mode_t copyPermissions(const std::filesystem::path& source);
// The narrowest of copyPermissions over several sources (a merged file).
mode_t copyPermissions(const std::vector<std::filesystem::path>& sources);

// What stands at a path (links followed).
enum class FileKind { Missing, Regular, Folder, Fifo, CharacterDevice, BlockDevice, Socket, Other };
FileKind fileKind(const std::filesystem::path& path);
// The kind as the user reads it (UTF-8): "文件夹", "命名管道 (FIFO)", "字符设备",
// "块设备", "套接字", "特殊文件"; empty for Missing and Regular.
std::string_view fileKindName(FileKind kind);
// "<path> 不是普通文件，而是<kind>" (UTF-8) for anything that is neither a
// regular file nor missing; empty otherwise. Reading a FIFO or a device
// would hang or never end, so such paths are refused before they are opened.
std::string notRegularFileMessage(const std::filesystem::path& path);

// No write permission (root: no write bit at all): the file is not replaced.
bool isReadOnlyFile(const std::filesystem::path& path);

// Reads the whole file; false when it cannot be opened or read, or when it
// is not a regular file (a FIFO, a device or a socket is never read).
bool readFile(const std::filesystem::path& path, std::string& bytes);
// The same for a path relative to an open folder (many files of one
// folder read in a row: the archive's body search).
bool readFileAt(int directoryFd, const char* relativePath, std::string& bytes);

// Atomic whole-file write (see above).
WriteResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                            const WriteOptions& options = {});

// The same write with the content made piece by piece, so a large result
// never has to sit in memory whole: `produce` hands each piece to `write`
// (which is false once writing failed) and returns false to give up, which
// leaves the old file as it was.
using WritePiece = std::function<bool(std::string_view piece)>;
WriteResult writeFileAtomic(const std::filesystem::path& path, const std::function<bool(const WritePiece&)>& produce,
                            const WriteOptions& options = {});

// How old a temporary file must be before a later write to the same target
// removes it when no lock can tell whether its writer is gone (a file of an
// older version, a file system without locks).
inline constexpr std::chrono::seconds kStaleTemporaryAge{60};

// Replaces the call that gives the new file the old owner (fchown), so that
// tests can be someone who may not give files away. nullptr: the real call.
using ChownFunction = int (*)(int fd, uid_t owner, gid_t group);
void setChownFunctionForTests(ChownFunction function);

// Where every write notes the temporary file it has open (a link per write,
// removed when the write ends), so that a start-up after a killed write
// finds what it left anywhere. Created 0700 on first use; empty: no notes.
void setWriteJournal(const std::filesystem::path& folder);
// Settles what killed writes noted in the journal left behind, once their
// writer is gone: partial temporaries go, an interrupted in-place write is
// put back to the old bytes. Notes of writes still running stay. Returns
// the number of writes settled.
int sweepInterruptedWrites();

// Points in a write where tests stop the process (SIGKILL) to see what a
// crash there leaves. CopyingInPlace comes after every block copied into a
// file in place (and when the old bytes are put back).
enum class WriteStage { TemporaryWritten, BackupWritten, CopyingInPlace, CopiedInPlace };
using WriteStageHook = void (*)(WriteStage stage);
void setWriteStageHookForTests(WriteStageHook hook);

// Makes every write to the file system holding `path` durable (syncfs);
// false when the path cannot be opened or the flush fails.
bool flushFileSystem(const std::filesystem::path& path);

// Appends bytes to a file, creating it; used for logs of outside programs only.
bool appendFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qm
