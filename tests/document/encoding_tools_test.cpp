// The encoding preview list and its conversion of files in place, and the
// code conversion between GBK, Big5 and Shift-JIS. Expected bytes are
// written out by hand (iconv tables), not produced by the code under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/CodeConversion.h"
#include "document/EncodingPreviewList.h"
#include "support/FileContent.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"
#include "support/ZhongwenBytes.h"

using namespace qm;
using test::contentOf;

namespace {

const std::string& kGbk = test::kZhGbk;
const std::string& kUtf8 = test::kZhUtf8;
const std::string& kUtf8Mark = test::kUtf8Mark;
const std::string& kUtf16Le = test::kZhUtf16Le;
const std::string& kUtf16Be = test::kZhUtf16Be;

class EncodingPreviewListTest : public ::testing::Test {
protected:
    std::filesystem::path put(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        EXPECT_TRUE(writeFileAtomic(path, bytes));
        return path;
    }
    void fill(std::initializer_list<std::filesystem::path> paths) {
        std::string names;
        for (const auto& p : paths) names += p.string() + "\r\n";
        list.fill(names);
    }
    std::string shown(size_t row, size_t column) const { return list.displayText(list.rows()[row].previews[column]); }

    test::TempDir dir;
    EncodingPreviewList list;
    ScriptedPrompt prompt;
};

}  // namespace

TEST_F(EncodingPreviewListTest, IconsAndReadablePreviews) {
    const auto marked = put("marked.txt", kUtf8Mark + kUtf8 + "\r\nab");
    const auto gbk = put("gbk.txt", kGbk + "\r\nab");
    const auto plain = put("plain.txt", kUtf8);  // UTF-8 without a mark, as Linux writes it
    const auto wide = put("wide.txt", kUtf16Le);
    fill({marked, gbk, plain, wide, dir / "missing.txt"});
    ASSERT_EQ(list.rows().size(), 5u);
    EXPECT_EQ(list.rows()[0].icon(), 2);
    EXPECT_EQ(list.rows()[0].fileName, "marked.txt");
    EXPECT_EQ(list.rows()[0].path, marked);
    EXPECT_EQ(shown(0, 1), "中文  ab");  // CR LF as two spaces
    EXPECT_EQ(list.rows()[1].icon(), 1);
    EXPECT_EQ(shown(1, 0), "中文  ab");
    EXPECT_EQ(list.rows()[2].icon(), 2);
    EXPECT_EQ(list.rows()[3].icon(), 3);
    EXPECT_EQ(shown(3, 2), "中文");
    // A file that cannot be read has a row with empty previews.
    EXPECT_EQ(list.rows()[4].previews, (std::array<std::string, 4>{}));
}

TEST_F(EncodingPreviewListTest, PreviewsAreCutToWholeCharacters) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += kGbk;  // 400 bytes
    fill({put("long.txt", text)});
    const std::string& preview = list.rows()[0].previews[0];
    EXPECT_EQ(preview.size(), 140u);
    EXPECT_EQ(preview, text.substr(0, 140));
    // An odd limit never splits a character.
    fill({put("odd.txt", "a" + text)});
    EXPECT_EQ(list.rows()[0].previews[0], "a" + text.substr(0, 138));
}

TEST_F(EncodingPreviewListTest, RefreshAndRemoval) {
    const auto a = put("a.txt", "a");
    const auto b = put("b.txt", "b");
    fill({a, b});
    put("a.txt", kUtf16Le);
    list.refresh();
    EXPECT_EQ(list.rows()[0].icon(), 3);
    list.remove({0, 7});
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0].path, b);
    list.refresh();  // the removed file stays out
    EXPECT_EQ(list.rows().size(), 1u);
}

TEST_F(EncodingPreviewListTest, ConvertAll) {
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding target;
        bool safeMode;
        std::string expected;  // the file afterwards
        bool backup;           // x_备份_.txt holds the old bytes
        bool asked;            // the user is told the file was left alone
    };
    const std::string binary = std::string("PK\x03\x04\0\0", 6) + kGbk;
    const Case cases[] = {
        {"GBK to UTF-8 gets the mark, backup kept", kGbk, TextEncoding::Utf8, false, kUtf8Mark + kUtf8, true, false},
        {"UTF-8 without a mark is read as UTF-8", kUtf8, TextEncoding::Ansi, true, kGbk, true, false},
        {"ANSI without safe mode: no backup", kUtf8Mark + kUtf8, TextEncoding::Ansi, false, kGbk, false, false},
        {"UTF-16LE to UTF-16BE", kUtf16Le, TextEncoding::Utf16Be, false, kUtf16Be, true, false},
        {"already UTF-16LE stays as it is", kUtf16Le, TextEncoding::Utf16Le, false, kUtf16Le, false, false},
        {"already UTF-8 with its mark", kUtf8Mark + kUtf8, TextEncoding::Utf8, false, kUtf8Mark + kUtf8, false, false},
        {"not text is left alone", binary, TextEncoding::Utf8, false, binary, false, true},
        {"a character ANSI lacks is not lost", "a\xF0\x9F\x98\x80", TextEncoding::Ansi, true, "a\xF0\x9F\x98\x80",
         false, true},
        {"invalid UTF-16 is left alone", std::string("\xFF\xFE\x00\xD8\x41\x00", 6), TextEncoding::Utf8, false,
         std::string("\xFF\xFE\x00\xD8\x41\x00", 6), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        const auto file = folder / "x.txt";
        ASSERT_TRUE(writeFileAtomic(file, c.bytes));
        EncodingPreviewList list;
        list.fill(file.string());
        ScriptedPrompt prompt;
        const auto outcome = list.convertAll(c.target, c.safeMode, prompt);
        EXPECT_EQ(contentOf(file), c.expected);
        EXPECT_EQ(std::filesystem::exists(folder / "x_备份_.txt"), c.backup);
        if (c.backup) EXPECT_EQ(contentOf(folder / "x_备份_.txt"), c.bytes);
        EXPECT_EQ(prompt.asked().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(outcome.skipped, c.asked ? 1u : 0u);
        // The list is rebuilt and shows the new encoding.
        ASSERT_EQ(list.rows().size(), 1u);
    }
}

TEST_F(EncodingPreviewListTest, TheBackupOfAPrivateFileIsPrivate) {
    namespace fs = std::filesystem;
    const auto diary = put("diary.txt", kGbk);
    fs::permissions(diary, fs::perms::owner_read | fs::perms::owner_write);
    fill({diary});
    EXPECT_EQ(list.convertAll(TextEncoding::Utf8, false, prompt).converted, 1u);
    EXPECT_EQ(contentOf(dir / "diary_备份_.txt"), kGbk);
    EXPECT_EQ(fs::status(dir / "diary_备份_.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(EncodingPreviewListTest, AFailedBackupSkipsTheFileAndTheOthersGoOn) {
    const auto a = put("a.txt", kGbk);
    const auto b = put("b.txt", kGbk);
    std::filesystem::create_directory(dir / "a_备份_.txt");  // the backup cannot be written
    fill({a, b, dir / "gone.txt"});
    const auto outcome = list.convertAll(TextEncoding::Utf8, false, prompt);
    EXPECT_EQ(contentOf(a), kGbk);
    EXPECT_EQ(contentOf(b), kUtf8Mark + kUtf8);
    EXPECT_EQ(outcome.converted, 1u);
    EXPECT_EQ(outcome.skipped, 2u);
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("备份失败"));
    EXPECT_EQ(prompt.asked()[0].title, utf8ToAnsi("错误"));
    EXPECT_EQ(prompt.asked()[0].layout, ConfirmLayout::Ok);
    EXPECT_FALSE(std::filesystem::exists(dir / "gone.txt"));
}

TEST_F(EncodingPreviewListTest, AWriteFailureIsReported) {
    const auto a = put("a.txt", kGbk);
    std::filesystem::permissions(a, std::filesystem::perms::owner_read);  // read-only: not replaced
    fill({a});
    list.convertAll(TextEncoding::Utf8, false, prompt);
    EXPECT_EQ(contentOf(a), kGbk);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, utf8ToAnsi("写出文件:" + a.string()));
}

TEST_F(EncodingPreviewListTest, ConvertedFileKeepsItsPermissions) {
    const auto a = put("a.txt", kGbk);
    std::filesystem::permissions(a, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                        std::filesystem::perms::group_read);
    fill({a});
    list.convertAll(TextEncoding::Utf16Le, false, prompt);
    EXPECT_EQ(contentOf(a), kUtf16Le);
    EXPECT_EQ(std::filesystem::status(a).permissions(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write |
                                                            std::filesystem::perms::group_read);
}

TEST(CodeConversion, Directions) {
    struct Case {
        const char* what;
        int choice;
        const char* text;
        const char* expected;
        size_t replaced;
    };
    const Case cases[] = {
        // Big5 bytes C5 E9 (體) read as GBK show 砰.
        {"Big5 read as GBK comes back", CodeConversion::Big5ToGbk, "砰", "體", 0},
        // Shift-JIS 82 A0 (あ) read as GBK shows 偁.
        {"Shift-JIS read as GBK comes back", CodeConversion::SjisToGbk, "偁", "あ", 0},
        // 中文 in Big5 is A4 A4 A4 E5, in Shift-JIS 92 86 95 B6, both shown as GBK.
        {"GBK to Big5", CodeConversion::GbkToBig5, "中文", "いゅ", 0},
        {"GBK to Shift-JIS", CodeConversion::GbkToSjis, "中文", "拞暥", 0},
        // 们 has no Shift-JIS code; 好 is 8D 44.
        {"a character the target lacks", CodeConversion::GbkToSjis, "们好", "?岲", 1},
        // No Big5 bytes shown as GBK make 😀: it stays as it is.
        {"a character GBK lacks", CodeConversion::Big5ToGbk, "a😀b", "a😀b", 0},
        {"ASCII passes", CodeConversion::SjisToGbk, "abc\r\n", "abc\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = CodeConversion::apply(c.text, c.choice);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->utf8, c.expected);
        EXPECT_EQ(result->replaced, c.replaced);
    }
    EXPECT_FALSE(CodeConversion::apply("中文", CodeConversion::Separator));
    EXPECT_FALSE(CodeConversion::apply("中文", 5));
    EXPECT_EQ(CodeConversion::choices().size(), 5u);
    EXPECT_EQ(CodeConversion::choices()[2], "-");
    EXPECT_EQ(CodeConversion::choices()[3], "BIG5(繁中)>>GBK(中文)");
}

// A Big5 file opened as ANSI: the pairs that are no GBK character did not
// survive being shown, so the file's own bytes are converted.
TEST(CodeConversion, TheFilesOwnBytesGiveBackEveryCharacter) {
    const std::string big5 =
        "\xC1\x63\xC5\xE9\xA4\xA4\xA4\xE5\xA1\x41\xB4\xFA\xB8\xD5\xA1\x47"
        "\xAD\xBB\xB4\xE4\xA1\x43";  // 繁體中文，測試：香港。
    const auto fromFile = CodeConversion::applyToFile(big5, CodeConversion::Big5ToGbk);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->utf8, "繁體中文，測試：香港。");
    EXPECT_TRUE(fromFile->lacking.empty());
    EXPECT_EQ(fromFile->badSourceBytes, 0u);

    // Exactly the characters the target lacks are named, once each.
    const auto lacking = CodeConversion::applyToFile("\xD6\xD0\xC3\xC7\xC3\xC7\xBA\xC3\xA1\xA2",
                                                     CodeConversion::GbkToSjis);  // 中们们好、
    ASSERT_TRUE(lacking);
    EXPECT_EQ(lacking->lacking, (std::vector<std::string>{"们"}));
    EXPECT_EQ(lacking->replaced, 2u);
    EXPECT_NE(CodeConversion::resultText(*lacking).find("们"), std::string::npos);
}

TEST(CodeConversion, ResultText) {
    EXPECT_EQ(CodeConversion::resultText({"", 0, 0}), "转换完成");
    EXPECT_EQ(CodeConversion::resultText({"", 3, 0}), "转换完成，3 个字符在目标编码中没有，已换成“?”");
    EXPECT_EQ(CodeConversion::resultText({"", 2, 0, {"们", "😀"}}),
              "转换完成，目标编码中没有这 2 个字符：们 😀（已换成“?”）");
    EXPECT_EQ(CodeConversion::resultText({"", 0, 0, {"😀"}}), "转换完成，目标编码中没有这 1 个字符：😀（保留在文本中）");
}
