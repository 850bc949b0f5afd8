#pragma once
// The content of the quick-directory tree: "最近文件" (the recent files,
// newest first), "收藏夹" (the favourites, newest first, with the whole
// content of every favourite folder below it) and "当前目录" (the files of
// the current document's folder).
//
// Favourite folders may hold very large trees, so the content is produced
// in steps: QuickDirectoryBuilder::step examines at most a given number of
// folder entries and appends the nodes it found, and the view calls it from
// a timer so that window events run between steps. Nodes come in pre-order,
// each after its parent and after its earlier siblings, so a view appends
// each new node as the last child of its parent.
//
// A folder is shown only when something below it is shown: a folder whose
// content is nothing but empty folders counts as empty, like an empty one.
// A folder's node is therefore held back until the first file below it is
// found. Symbolic links are followed, except one that leads back to a folder
// that is being expanded (one of the folders on the current path, compared
// by device and inode), which would never end.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "recent/PathList.h"

namespace qm {

enum class QuickNodeKind {
    RecentRoot,        // "最近文件"
    FavouritesRoot,    // "收藏夹"
    CurrentRoot,       // "当前目录"
    Recent,            // a recent file; key = its key in openlog.ini
    Favourite,         // a favourite file or folder; key = its key in Collects.ini
    FavouriteContent,  // a file or folder inside a favourite folder
    Current,           // a file of the current folder
};

struct QuickNode {
    QuickNodeKind kind = QuickNodeKind::RecentRoot;
    int parent = -1;             // index of the parent node; -1 for the three top nodes
    std::filesystem::path path;  // empty for the top nodes
    int key = 0;                 // list key of Recent and Favourite nodes
    bool folder = false;         // a favourite folder or a folder of its content

    bool isTop() const {
        return kind == QuickNodeKind::RecentRoot || kind == QuickNodeKind::FavouritesRoot ||
               kind == QuickNodeKind::CurrentRoot;
    }
    bool isEntry() const { return !isTop(); }
    // The favourites node, a favourite, or anything inside a favourite folder.
    bool underFavourites() const {
        return kind == QuickNodeKind::FavouritesRoot || kind == QuickNodeKind::Favourite ||
               kind == QuickNodeKind::FavouriteContent;
    }
};

// Indices of the top nodes, which come first.
inline constexpr int kRecentRootIndex = 0;
inline constexpr int kFavouritesRootIndex = 1;
inline constexpr int kCurrentRootIndex = 2;

struct QuickDirectorySources {
    std::vector<PathEntry> recent;      // newest first (RecentFiles::read)
    std::vector<PathEntry> favourites;  // newest first (FavouriteFiles::read)
    std::filesystem::path currentFolder;

    // Both lists read afresh; the folder of the document, or `fallbackFolder`
    // (the program's folder) when the document has no path.
    static QuickDirectorySources read(const RecentFiles& recent, const FavouriteFiles& favourites,
                                      const std::filesystem::path& documentPath,
                                      const std::filesystem::path& fallbackFolder);
};

class QuickDirectoryBuilder {
public:
    // The three top nodes are there at once.
    explicit QuickDirectoryBuilder(QuickDirectorySources sources);
    ~QuickDirectoryBuilder();
    QuickDirectoryBuilder(const QuickDirectoryBuilder&) = delete;
    QuickDirectoryBuilder& operator=(const QuickDirectoryBuilder&) = delete;

    // Examines at most `budget` list or folder entries (at least one) and
    // appends what it found to nodes(). True when everything is done.
    bool step(size_t budget);
    bool finished() const;

    // Every node found so far, in the order described above.
    const std::vector<QuickNode>& nodes() const { return nodes_; }
    // List and folder entries examined so far (the progress a view shows).
    size_t examined() const { return examined_; }

    // The whole content at once.
    static std::vector<QuickNode> buildAll(QuickDirectorySources sources);

private:
    struct Walk;
    enum class Phase { Recent, Current, Favourites, Done };

    bool stepCurrent();
    bool stepFavourites();
    int append(QuickNode node);

    QuickDirectorySources sources_;
    std::vector<QuickNode> nodes_;
    Phase phase_ = Phase::Recent;
    size_t nextIndex_ = 0;
    std::unique_ptr<Walk> walk_;
    size_t examined_ = 0;
};

}  // namespace qm
