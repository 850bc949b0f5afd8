#pragma once
// A text archive in a fresh program folder with its own Habit.ini, a
// scripted prompt and a clock the test sets.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/TextArchive.h"
#include "settings/IniFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm::test {

struct ArchiveRig {
    TempDir dir;
    IniFile habits{dir / "Habit.ini"};
    ScriptedPrompt prompt;
    ArchiveTime now{2024, 5, 15, 12, 0, 0};  // a Wednesday
    std::unique_ptr<TextArchive> archive = fresh();

    // Another archive object over the same program folder (a second copy of
    // the program, or the same program after a restart).
    std::unique_ptr<TextArchive> fresh() {
        return std::make_unique<TextArchive>(dir.path(), habits, prompt, [this] { return now; });
    }
    std::filesystem::path folder() const { return dir.path() / "Zerva"; }
    std::filesystem::path body(int n) const { return folder() / "box" / ("[" + std::to_string(n) + "].txt"); }
    int add(const std::string& name, const std::string& tags = {}, const std::string& body = "text") {
        return archive->addEntry(name, 0, 0, body, tags, now);
    }
};

// A database file made by running `sql` (crafted archives: foreign tables,
// views, triggers), without the code under test.
inline void writeDatabase(const std::filesystem::path& file, const std::string& sql) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// The archive's own main table, as a crafted database starts from.
inline const char* archiveTableSql() {
    return R"(CREATE TABLE ZervaBase("文件名","路径","颜色","星级","标签","时间","版权","备注","ID","封面","数据1","数据2","数据3","数据4");)";
}

}  // namespace qm::test
