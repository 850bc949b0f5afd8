// The four previews of the encoding-choice window on files in the four
// encodings, their 800-byte limit, the choice handed to the reopen
// callback, and the encoding report's text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "document/EncodingPreview.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// Converts a UTF-8 literal to the Ansi code page, because preview texts, labels and report strings
// are all compared in Ansi.
std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}

// Fixtures live under QM_TEST_DATA_DIR in the encoding_preview folder, so the tests depend on that
// macro being defined at build time.
fs::path fixture(const char* name) {
    return fs::path(QM_TEST_DATA_DIR) / "encoding_preview" / name;
}

// The text of every fixture, CR LF line ends.
const char* const kText = "青篁笺：编码预览\r\nHello, 世界。\r\n";

// Built once and shared by every test, since the defaults never change between cases.
const SettingsStore& settings() {
    static const SettingsStore store = SettingsStore::withDefaults();
    return store;
}

// Each fixture is decoded under all four entries, and only the entry whose encoding matches the
// file may reproduce kText exactly; every other entry must differ from it.
TEST(EncodingPreview, EachFileReadsCorrectlyOnlyInItsOwnEncoding) {
    struct Case {
        const char* file;
        TextEncoding encoding;
    };
    const std::vector<Case> cases = {{"gbk.txt", TextEncoding::Ansi},
                                     {"utf8.txt", TextEncoding::Utf8},
                                     {"utf16le.txt", TextEncoding::Utf16Le},  // with its mark
                                     {"utf16be.txt", TextEncoding::Utf16Be}};
    for (const Case& c : cases) {
        const EncodingPreview preview = EncodingPreview::fromFile(fixture(c.file), settings(), TextEncoding::Ansi);
        for (const EncodingPreviewEntry& entry : preview.entries()) {
            if (entry.encoding == c.encoding)
                EXPECT_EQ(entry.text, A(kText)) << c.file << " as " << entry.label;
            else
                EXPECT_NE(entry.text, A(kText)) << c.file << " as " << entry.label;
        }
    }
}

TEST(EncodingPreview, LabelsNameTheCodePageAndTheEncodings) {
    // An empty byte string still yields four entries; the code page number passed in (936 here,
    // 949 below) appears inside the first label.
    EncodingPreview preview("", 936, CodecPolicy{}, TextEncoding::Ansi);
    std::vector<std::string> labels;
    for (const EncodingPreviewEntry& entry : preview.entries()) labels.push_back(entry.label);
    EXPECT_EQ(labels, (std::vector<std::string>{A("0.ANSI(936）"), "1.UTF-8", "2.Unicode", "3.Unicode BE"}));
    EXPECT_EQ(EncodingPreview(std::string_view("x"), 949, CodecPolicy{}, TextEncoding::Ansi).entries()[0].label,
              A("0.ANSI(949）"));
    EXPECT_EQ(EncodingPreview::title(), A("编码选择窗口"));
    EXPECT_EQ(EncodingPreview::prompt(), A("根据预览指定一个编码，编辑中的文件将以指定编码重新打开"));
}

TEST(EncodingPreview, AnsiReadingIsTheTripThroughUtf8) {
    // A UTF-8 file read as GBK: what the editor would show of it, back in Ansi.
    std::string bytes;
    ASSERT_TRUE(readFile(fixture("utf8.txt"), bytes));
    // Expected value: the raw bytes taken as Ansi on code page 936, converted to UTF-8 and then
    // back to Ansi, so entry 0 must equal this round trip rather than the raw bytes.
    const std::string expected =
        TextCodec::convert(TextCodec::convert(bytes, TextEncoding::Ansi, TextEncoding::Utf8, 936, 936, {}).bytes,
                           TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, {})
            .bytes;
    EXPECT_EQ(EncodingPreview(bytes, 936, CodecPolicy{}, TextEncoding::Ansi).entries()[0].text, expected);
}

TEST(EncodingPreview, PreviewsStopAt800BytesWithoutSplittingACharacter) {
    test::TempDir dir;
    std::string chinese;
    for (int n = 0; n < 3000; ++n) chinese += "预";
    const std::string gbk = A(chinese.c_str());
    struct Case {
        std::string text;  // Ansi
        size_t length;
    };
    // Each 预 is two GBK bytes, so 3000 of them make 6000 bytes. Alone, the cut lands at 800 bytes
    // (400 characters). With a leading "x", 1 + 2·399 = 799, and taking 800 would split the 400th
    // character, so 799 bytes are kept.
    for (const Case& c : std::vector<Case>{{gbk, 800}, {"x" + gbk, 799}}) {
        const std::string utf8 = TextCodec::convert(c.text, TextEncoding::Ansi, TextEncoding::Utf8, 936, 936, {}).bytes;
        const fs::path file = dir / "long.txt";
        ASSERT_TRUE(writeFileAtomic(file, utf8).ok);
        const EncodingPreview preview = EncodingPreview::fromFile(file, settings(), TextEncoding::Utf8);
        // Entry 1 is the UTF-8 reading; it is checked after conversion back to Ansi against the
        // start of the original text.
        EXPECT_EQ(preview.entries()[1].text, c.text.substr(0, c.length));
        for (const EncodingPreviewEntry& entry : preview.entries()) EXPECT_LE(entry.text.size(), 800u);
    }
}

// confirm hands the callback the selected index plus one. The first call sends 1 for Ansi;
// select(1) makes it 2, and the out-of-range selects 4 and -1 leave it unchanged. The last
// callback returns false and records nothing, so only {1, 2} are collected.
TEST(EncodingPreview, ConfirmReopensWithTheSelectedEncodingPlusOne) {
    EncodingPreview preview = EncodingPreview::fromFile(fixture("utf8.txt"), settings(), TextEncoding::Ansi);
    EXPECT_EQ(preview.selected(), TextEncoding::Ansi);
    std::vector<int> overrides;
    const ReopenWithEncoding reopen = [&](int overridePlusOne) {
        overrides.push_back(overridePlusOne);
        return true;
    };
    EXPECT_TRUE(preview.confirm(reopen));
    preview.select(1);
    preview.select(4);  // no such encoding: ignored
    preview.select(-1);
    EXPECT_TRUE(preview.confirm(reopen));
    preview.select(3);
    EXPECT_FALSE(preview.confirm([](int) { return false; }));
    EXPECT_EQ(overrides, (std::vector<int>{1, 2}));
}

// An unreadable file gives four empty texts, and the initial encoding passed in is still the
// selected one.
TEST(EncodingPreview, AFileThatCannotBeReadGivesEmptyPreviews) {
    const EncodingPreview preview =
        EncodingPreview::fromFile(fixture("no-such-file.txt"), settings(), TextEncoding::Utf16Be);
    for (const EncodingPreviewEntry& entry : preview.entries()) EXPECT_EQ(entry.text, "");
    EXPECT_EQ(preview.selected(), TextEncoding::Utf16Be);
}

TEST(EncodingReport, NamesTheFileAndTheEncodingsLabel) {
    // The report is the file name, then a fixed phrase, then the same encoding label the previews
    // use, but without the index prefix or code page.
    EXPECT_EQ(encodingReportText(A("笔记.txt"), TextEncoding::Utf16Be), A("笔记.txt 的文件编码是:Unicode BE"));
    EXPECT_EQ(encodingReportText("a.txt", TextEncoding::Ansi), A("a.txt 的文件编码是:ANSI"));
    EXPECT_EQ(encodingReportTitle(), A("Quillmere 识别文本编码"));
}

}  // namespace
}  // namespace qm
