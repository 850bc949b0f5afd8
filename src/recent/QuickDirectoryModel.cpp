#include "recent/QuickDirectoryModel.h"

#include <sys/stat.h>

#include <algorithm>

#include "codec/TextCodec.h"
#include "settings/PathText.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string& ansi) {
    return pathFromAnsiText(ansi);
}

struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

// The folder a path leads to, links followed.
bool folderId(const fs::path& folder, FolderId& id) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

QuickDirectorySources QuickDirectorySources::read(const RecentFiles& recent, const FavouriteFiles& favourites,
                                                  const fs::path& documentPath, const fs::path& fallbackFolder) {
    return {recent.read(), favourites.read(), documentPath.empty() ? fallbackFolder : documentPath.parent_path()};
}

// The open folders of the walk: the current folder's listing, and the
// favourite folder being expanded with the folders on the path down to the
// one being listed.
struct QuickDirectoryBuilder::Walk {
    struct Frame {
        fs::path folder;
        fs::directory_iterator listing;
        FolderId id;
        int node = -1;  // its node, once something below it was found
    };

    bool currentOpen = false;
    fs::directory_iterator current;
    std::vector<Frame> frames;
    int favouriteKey = 0;

    bool onPath(const FolderId& id) const {
        return std::any_of(frames.begin(), frames.end(), [&](const Frame& f) { return f.id == id; });
    }
    bool enter(const fs::path& folder) {
        Frame frame;
        std::error_code ec;
        if (!folderId(folder, frame.id) || onPath(frame.id)) return false;
        frame.listing = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
        if (ec) return false;
        frame.folder = folder;
        frames.push_back(std::move(frame));
        return true;
    }
};

QuickDirectoryBuilder::QuickDirectoryBuilder(QuickDirectorySources sources)
    : sources_(std::move(sources)), walk_(std::make_unique<Walk>()) {
    append({QuickNodeKind::RecentRoot});
    append({QuickNodeKind::FavouritesRoot});
    append({QuickNodeKind::CurrentRoot});
}

QuickDirectoryBuilder::~QuickDirectoryBuilder() = default;

int QuickDirectoryBuilder::append(QuickNode node) {
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size()) - 1;
}

bool QuickDirectoryBuilder::finished() const {
    return phase_ == Phase::Done;
}

bool QuickDirectoryBuilder::step(size_t budget) {
    for (size_t done = 0; phase_ != Phase::Done && (done == 0 || done < budget); ++done) {
        switch (phase_) {
            case Phase::Recent:
                if (nextIndex_ < sources_.recent.size()) {
                    const PathEntry& entry = sources_.recent[nextIndex_++];
                    ++examined_;
                    append({QuickNodeKind::Recent, kRecentRootIndex, pathOf(entry.path), entry.key});
                } else {
                    phase_ = Phase::Current;
                    nextIndex_ = 0;
                }
                break;
            case Phase::Current:
                if (!stepCurrent()) phase_ = Phase::Favourites;
                break;
            case Phase::Favourites:
                if (!stepFavourites()) phase_ = Phase::Done;
                break;
            case Phase::Done:
                break;
        }
    }
    return finished();
}

// One entry of the current folder; false when the listing is done.
bool QuickDirectoryBuilder::stepCurrent() {
    Walk& w = *walk_;
    std::error_code ec;
    if (!w.currentOpen) {
        w.currentOpen = true;
        if (sources_.currentFolder.empty()) return false;
        w.current = fs::directory_iterator(sources_.currentFolder, fs::directory_options::skip_permission_denied, ec);
        if (ec) return false;
    }
    if (w.current == fs::directory_iterator()) return false;
    const fs::directory_entry& entry = *w.current;
    ++examined_;
    if (!entry.is_directory(ec)) append({QuickNodeKind::Current, kCurrentRootIndex, entry.path()});
    w.current.increment(ec);
    if (ec) w.current = fs::directory_iterator();
    return true;
}

// One favourite or one entry of the favourite folder being expanded; false
// when all favourites are done.
bool QuickDirectoryBuilder::stepFavourites() {
    Walk& w = *walk_;
    if (w.frames.empty()) {
        if (nextIndex_ >= sources_.favourites.size()) return false;
        const PathEntry& entry = sources_.favourites[nextIndex_++];
        ++examined_;
        const fs::path path = pathOf(entry.path);
        if (!isFolder(path)) {
            append({QuickNodeKind::Favourite, kFavouritesRootIndex, path, entry.key});
        } else {
            w.favouriteKey = entry.key;
            w.enter(path);  // a folder that cannot be listed shows nothing, like an empty one
        }
        return true;
    }

    Walk::Frame& top = w.frames.back();
    if (top.listing == fs::directory_iterator()) {
        w.frames.pop_back();
        return true;
    }
    // The entry's type comes from the listing itself; only links cost a stat.
    const fs::directory_entry entry = *top.listing;
    std::error_code ec;
    const bool folder = entry.is_directory(ec);
    const fs::path& child = entry.path();
    top.listing.increment(ec);
    if (ec) top.listing = fs::directory_iterator();
    ++examined_;

    if (folder) {
        w.enter(child);  // held back until a file below it turns up
        return true;
    }
    // A file: its folder and every folder above it that is not shown yet come first.
    for (size_t i = 0; i < w.frames.size(); ++i) {
        Walk::Frame& frame = w.frames[i];
        if (frame.node >= 0) continue;
        const bool favourite = i == 0;
        frame.node = append({favourite ? QuickNodeKind::Favourite : QuickNodeKind::FavouriteContent,
                             favourite ? kFavouritesRootIndex : w.frames[i - 1].node, frame.folder,
                             favourite ? w.favouriteKey : 0, true});
    }
    append({QuickNodeKind::FavouriteContent, w.frames.back().node, child});
    return true;
}

std::vector<QuickNode> QuickDirectoryBuilder::buildAll(QuickDirectorySources sources) {
    QuickDirectoryBuilder builder(std::move(sources));
    while (!builder.step(4096)) {
    }
    return builder.nodes_;
}

}  // namespace qm
