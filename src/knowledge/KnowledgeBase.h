#pragma once
// "知识库": the text files of UserData/Wiki (and its sub-folders), listed by
// title and read as UTF-8 for the knowledge window.

#include <filesystem>
#include <string>
#include <vector>

namespace qm {

struct KnowledgeEntry {
    std::string title;  // UTF-8: the path below the folder without ".txt", "/" between folders
    std::filesystem::path file;
};

class KnowledgeBase {
public:
    explicit KnowledgeBase(std::filesystem::path folder);
    // UserData/Wiki.
    static KnowledgeBase standard();

    // Every .txt and .md file, sorted by title (byte order, so numbered
    // titles such as "01 命令格式" come in their number order).
    std::vector<KnowledgeEntry> entries() const;

    // The text as UTF-8 with LF line ends: a byte-order mark decides the
    // encoding, a file without one is read as ANSI text (the program's own
    // files) unless it is valid UTF-8. Empty when unreadable.
    static std::string read(const std::filesystem::path& file);

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace qm
