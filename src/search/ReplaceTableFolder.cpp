/*
 * Runs the common replacement tables folder: it lists three fixed action entries followed by the
 * sorted stems of the folder's txt files, and choose acts on the caller's find list, replacement
 * list and table name in place. Saving joins the two lists with the separator, converts them to
 * Ansi and writes the file atomically. Deleting asks through UserPrompt first. Loading converts
 * the file back to UTF-8 and replaces the replacement list only when the separator was present.
 */
#include "search/ReplaceTableFolder.h"

#include <algorithm>
#include <system_error>

#include "base/FileIO.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "search/ReplaceEngine.h"

namespace qm {
namespace {

// The extension is lowercased byte by byte, so ".TXT" and ".Txt" count as well.
bool isTxt(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".txt";
}

// The table's file: the one whose extension is txt in any case, else name.txt.
std::filesystem::path tableFile(const std::filesystem::path& folder, const std::string& name) {
    // When the folder cannot be read, ec is set and the loop yields nothing, so the default
    // name.txt is used; the stem is compared case-sensitively, and the first hit in directory
    // order wins.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().stem().string() == name && isTxt(entry.path())) return entry.path();
    return folder / (name + ".txt");
}

}  // namespace

ReplaceTableFolder::ReplaceTableFolder(std::filesystem::path folder, UserPrompt& prompt)
    : folder_(std::move(folder)), prompt_(prompt) {}

std::vector<std::string> ReplaceTableFolder::entries() const {
    std::vector<std::string> entries = {"[新建......]", "[保存当前]", "[删除当前]"};
    std::error_code ec;
    // The folder is created first so a fresh install lists the three actions; a failure is ignored
    // and leaves just those.
    std::filesystem::create_directories(folder_, ec);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        // is_regular_file leaves out directories whose names end in .txt.
        if (entry.is_regular_file(ec) && isTxt(entry.path())) names.push_back(entry.path().stem().string());
    }
    // std::sort orders the names by byte value.
    std::sort(names.begin(), names.end());
    entries.insert(entries.end(), names.begin(), names.end());
    return entries;
}

void ReplaceTableFolder::choose(std::string_view entry, std::string& findList, std::string& replacementList,
                                std::string& tableName) const {
    if (entry == "[新建......]") {
        findList.clear();
        replacementList.clear();
        tableName.clear();
        return;
    }
    if (entry == "[保存当前]") {
        // An empty name writes nothing; only the message is shown.
        if (tableName.empty()) {
            prompt_.message(ansiLiteral("请输入常用替换表的名称"), ansiLiteral("错误"));
            return;
        }
        const std::string bytes = utf8ToAnsi(formatReplaceTable({findList, replacementList}));
        // A name is a file name in the tables folder, never a path elsewhere.
        const bool plainName = tableName.find('/') == std::string::npos && tableName != "." && tableName != "..";
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (!plainName || !writeFileAtomic(tableFile(folder_, tableName), bytes))
            prompt_.message(utf8ToAnsi("检查文件名是否有特殊字符:\r\n\"\\/?*|<> 等"), ansiLiteral("保存错误"));
        return;
    }
    if (entry == "[删除当前]") {
        if (tableName.empty()) return;
        if (prompt_.confirm(utf8ToAnsi("确认删除 " + tableName + " 吗？"), ConfirmLayout::OkCancel,
                            ansiLiteral("确认")) != ConfirmResult::Ok)
            return;
        std::error_code ec;
        // The fields are cleared only when remove reports that a file was actually deleted, so a
        // failed or missing file keeps the current lists.
        if (std::filesystem::remove(tableFile(folder_, tableName), ec)) {
            findList.clear();
            replacementList.clear();
            tableName.clear();
        }
        return;
    }
    // A name without a path: never a file outside the tables folder.
    if (entry.find('/') != std::string_view::npos || entry == "." || entry == "..") return;
    // The name is set before reading, so an unreadable or empty file changes the name but leaves
    // both lists as they were.
    tableName.assign(entry);
    std::string bytes;
    if (!readFile(tableFile(folder_, tableName), bytes) || bytes.empty()) return;
    const ParsedReplaceTable table = parseReplaceTable(ansiToUtf8(bytes));
    // The find list is always replaced by the file's content.
    findList = table.findList;
    // A table without the separator is a find list alone: the replacement
    // list the user typed stays.
    if (table.separated) replacementList = table.replacementList;
}

}  // namespace qm
