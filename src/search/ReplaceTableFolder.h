#pragma once
// The common replacement tables "常用替换表": one Ansi file per table
// (UserData/常用替换表/<name>.txt), shared by the replace window's list page
// and the file batch window. The fields the tables fill are the caller's
// (UTF-8): the find list, the replacement list and the table's name.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class UserPrompt;

class ReplaceTableFolder {
public:
    ReplaceTableFolder(std::filesystem::path folder, UserPrompt& prompt);

    // "[新建......]", "[保存当前]", "[删除当前]", then every *.txt of the folder (made if missing).
    std::vector<std::string> entries() const;
    // Choosing an entry of the list: an action on the current table, or a
    // table to load into the lists.
    void choose(std::string_view entry, std::string& findList, std::string& replacementList,
                std::string& tableName) const;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    UserPrompt& prompt_;
};

}  // namespace qm
