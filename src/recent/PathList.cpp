/*
 * Keeps a numbered list of paths in one INI section: keys "1" to the count, with the count under
 * countKey and the newest at the highest key. add and remove make all their key changes inside one
 * ini_.update. entries reads downward from a given key and skips empty values. RecentFiles and
 * FavouriteFiles differ only in their file.
 */
#include "recent/PathList.h"

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "codec/TextCodec.h"

namespace qm {
namespace {

std::string key(int n) {
    return std::to_string(n);
}

int countIn(const IniDocument& doc) {
    // A missing count reads as "0"; leadingNumber takes the number at the start of the value.
    return static_cast<int>(ansi::leadingNumber(doc.read(PathList::section(), PathList::countKey(), "0")));
}

}  // namespace

const std::string& PathList::section() {
    return ansiLiteral("打开记录");
}
const std::string& PathList::countKey() {
    return ansiLiteral("总数");
}

std::filesystem::path RecentFiles::defaultPath() {
    return DataRoot::userPath("openlog.ini");
}
std::filesystem::path FavouriteFiles::defaultPath() {
    return DataRoot::userPath("Collects.ini");
}

int PathList::count() const {
    return countIn(ini_.document());
}

bool PathList::add(std::string_view path) const {
    const std::string& s = section();
    return ini_.update([&](IniDocument& doc) {
        int n = countIn(doc);
        // Drop an earlier copy, closing its gap.
        for (int i = 1; i <= n; ++i) {
            if (doc.read(s, key(i)) != path) continue;
            doc.removeKey(s, key(i));
            for (int k = i + 1; k <= n; ++k) doc.write(s, key(k - 1), doc.read(s, key(k)));
            // When the match was the last key, removeKey above has already removed it.
            if (i < n) doc.removeKey(s, key(n));
            --n;
            --i;
        }
        doc.write(s, countKey(), std::to_string(n));
        if (n == 0) {
            doc.write(s, "1", path);
            doc.write(s, countKey(), "1");
            return;
        }
        // With the list full, keys shift down by one, dropping key 1 (the oldest): with capacity
        // 3, a, b, c plus d gives b, c, d.
        if (n >= capacity_) {
            for (int k = 1; k < capacity_; ++k) doc.write(s, key(k), doc.read(s, key(k + 1)));
            doc.write(s, key(capacity_), path);
            doc.write(s, countKey(), std::to_string(capacity_));
            // A count above the capacity (older files) would leave entries that
            // readers, which start at key 22, show as the newest forever.
            for (int k = capacity_ + 1; k <= n; ++k) doc.removeKey(s, key(k));
            return;
        }
        if (doc.read(s, key(n)) == path) return;
        doc.write(s, key(n + 1), path);
        doc.write(s, countKey(), std::to_string(n + 1));
    });
}

// Entries above k move down one, key n is removed and the count drops by one: with n=3, remove(2)
// puts the old key 3 at 2. A k below 1 leaves the file untouched.
bool PathList::remove(int k) const {
    if (k < 1) return false;
    const std::string& s = section();
    return ini_.update([&](IniDocument& doc) {
        int n = countIn(doc);
        if (k > n) {
            // A key above the count (a damaged file, which readers still
            // show) is cleared alone: the shift below would drop key n instead.
            doc.removeKey(s, key(k));
            return;
        }
        doc.write(s, key(k), "");
        for (int i = k + 1; i <= n; ++i) doc.write(s, key(i - 1), doc.read(s, key(i)));
        doc.removeKey(s, key(n));
        doc.write(s, countKey(), std::to_string(n - 1));
    });
}

// It takes a highest key rather than the count, so keys above a damaged count still show; it
// returns the newest first, each with the key that remove expects.
std::vector<PathEntry> PathList::entries(int highestKey) const {
    IniDocument doc = ini_.document();
    std::vector<PathEntry> out;
    for (int k = highestKey; k >= 1; --k) {
        std::string path = doc.read(section(), key(k));
        if (!path.empty()) out.push_back({k, std::move(path)});
    }
    return out;
}

}  // namespace qm
