// The large-file rule, the method window's model (message, fields, the
// chunk size field and its refusal of unusable sizes), and the piecewise
// conversion that the chunks are built with.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codec/TextCodec.h"
#include "document/PieceConversion.h"
#include "largefile/LargeFileMethodModel.h"
#include "support/ScriptedPrompt.h"

namespace qm {
namespace {

// Turns a UTF-8 literal into ANSI code page bytes with utf8ToAnsi, so expected texts are compared
// in the same encoding that the model's messages and labels use.
std::string A(const char* utf8) {
    return utf8ToAnsi(utf8);
}

// The limit is threshold × 1000 bytes, not × 1024, and it is inclusive: 2048 × 1000 = 2,048,000
// counts as large, and one byte less does not. The 5,000,000,000 row checks that the size is held
// in 64 bits.
TEST(LargeFileRule, AFileIsLargeFromThresholdTimesThousandBytes) {
    struct Case {
        std::uint64_t bytes;
        int threshold;
        bool large;
    };
    // The byte count and the threshold are streamed on failure, so a failing row can be told apart
    // from the others.
    for (const Case& c : std::vector<Case>{{2'048'000, 2048, true},
                                           {2'047'999, 2048, false},
                                           {0, 2048, false},
                                           {5'000'000'000, 2048, true},  // beyond 32 bits
                                           {1000, 1, true},
                                           {999, 1, false}})
        EXPECT_EQ(isLargeFile(c.bytes, c.threshold), c.large) << c.bytes << " / " << c.threshold;
}

// The size is shown as bytes / 1000 with trailing zeros dropped. So 2,048,000 prints as 2048 with
// no point, 104,857,653 prints as 104857.653, and 2,500,120 prints as 2500.12.
TEST(LargeFileMethodModel, MessageStatesTheSizeInThousandsAndTheThreshold) {
    // The text after the size and threshold is the same for every file, so it is built once and
    // appended to each expected message.
    const std::string tail =
        A("KB，被认定为大尺寸文件，直接打开可能会使程序失去响应、假死。所以请选择合适的打开方法。");
    EXPECT_EQ(LargeFileMethodModel(2'048'000, 2048, false).message(),
              A("你要打开的文件大小(2048KB)超过了 大尺寸文件标准2048") + tail);
    EXPECT_EQ(LargeFileMethodModel(104'857'653, 2048, false).message(),
              A("你要打开的文件大小(104857.653KB)超过了 大尺寸文件标准2048") + tail);
    EXPECT_EQ(LargeFileMethodModel(2'500'120, 640, false).message(),
              A("你要打开的文件大小(2500.12KB)超过了 大尺寸文件标准640") + tail);
}

TEST(LargeFileMethodModel, StartsWithTheDefaultsAndTheWindowTexts) {
    // When the third constructor argument is true, pauseTimeTree() starts true. The size field
    // starts at "128" and the option at Direct.
    LargeFileMethodModel model(3'000'000, 2048, true);
    EXPECT_TRUE(model.pauseTimeTree());
    EXPECT_EQ(model.option(), LargeFileMethod::Direct);
    EXPECT_EQ(model.sizeText(), "128");
    // result() stays Cancelled until open() accepts a choice, so a window that is closed without
    // choosing reads as a cancel.
    EXPECT_EQ(model.result(), LargeFileMethod::Cancelled);
    EXPECT_EQ(LargeFileMethodModel::title(), A("大尺寸文件 打开方法选择"));
    EXPECT_EQ(LargeFileMethodModel::pauseLabel(), A("暂停时间树记录"));
    EXPECT_EQ(LargeFileMethodModel::optionLabel(LargeFileMethod::Direct), A("1.直接方式(默认)"));
    EXPECT_EQ(LargeFileMethodModel::optionLabel(LargeFileMethod::Quick), A("2.快速载入"));
    EXPECT_EQ(LargeFileMethodModel::optionLabel(LargeFileMethod::Chunks), A("3.分块编辑(推荐)"));
}

// The field is read as its leading decimal number in thousands of bytes, truncated to whole bytes
// and rounded down to an even count. For example, "0.003" gives 3 bytes and then 2, and "0.001"
// gives 1 and then 0, which is refused. An empty field, no digits, a minus sign or a lone point
// are also refused.
TEST(LargeFileMethodModel, SizeFieldReadsAsThousandsOfBytesAndRefusesUnusableSizes) {
    struct Case {
        const char* field;
        std::optional<size_t> bytes;
    };
    const std::vector<Case> cases = {
        {"128", 128'000},     {"  64", 64'000},
        {"12abc", 12'000},                     // the leading number counts
        {"0.5", 500},         {"0.128", 128},  // exact: not 127.99... truncated
        {"1.9999", 1'998},                     // 1999.9 truncated to 1999, then made even
        {"0.003", 2},         {"+7", 7'000},
        {"0", std::nullopt},  {"0.001", std::nullopt},  // 1 byte holds no UTF-16 code unit
        {"", std::nullopt},   {"abc", std::nullopt},
        {"-5", std::nullopt}, {".", std::nullopt},
    };
    // Each field text is streamed on failure, so the failing row is named.
    for (const Case& c : cases) EXPECT_EQ(LargeFileMethodModel::chunkSizeFromField(c.field), c.bytes) << c.field;
    // A pasted huge number stays a usable (even, finite) size.
    const std::optional<size_t> huge = LargeFileMethodModel::chunkSizeFromField("99999999999999999999999");
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(*huge % 2, 0u);
    EXPECT_GT(*huge, 1'000'000'000'000u);
}

// With Chunks chosen, an unusable size makes open() return false and leaves result() Cancelled.
// Exactly one Message prompt under the window title is shown. The same model then accepts a
// corrected size on a second open().
TEST(LargeFileMethodModel, AnUnusableSizeKeepsTheWindowOpenWithAMessage) {
    ScriptedPrompt prompt;
    // Routes the model's prompts to the scripted prompt for the rest of the scope, so asked()
    // records them instead of showing a window.
    ScopedUserPrompt scoped(prompt);
    LargeFileMethodModel model(3'000'000, 2048, false);
    model.setOption(LargeFileMethod::Chunks);
    model.setSizeText("0");
    EXPECT_FALSE(model.open());
    EXPECT_EQ(model.result(), LargeFileMethod::Cancelled);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::Message);
    EXPECT_EQ(prompt.asked()[0].title, LargeFileMethodModel::title());

    model.setSizeText("256");
    EXPECT_TRUE(model.open());
    EXPECT_EQ(model.result(), LargeFileMethod::Chunks);
    EXPECT_EQ(model.chunkSize(), 256'000u);
}

// With Quick chosen, open() succeeds without reading the size field, even though the field is not
// a number, and no prompt is raised. setOption(Cancelled) is ignored, and cancel() turns a result
// that was already accepted back to Cancelled.
TEST(LargeFileMethodModel, TheSizeFieldMattersOnlyForChunks) {
    ScriptedPrompt prompt;
    ScopedUserPrompt scoped(prompt);
    LargeFileMethodModel model(3'000'000, 2048, false);
    model.setSizeText("not a number");
    model.setOption(LargeFileMethod::Quick);
    EXPECT_TRUE(model.open());
    EXPECT_EQ(model.result(), LargeFileMethod::Quick);
    EXPECT_TRUE(prompt.asked().empty());
    model.setOption(LargeFileMethod::Cancelled);  // not an option
    EXPECT_EQ(model.option(), LargeFileMethod::Quick);
    model.cancel();
    EXPECT_EQ(model.result(), LargeFileMethod::Cancelled);
}

// ---- piecewise conversion

TEST(PieceConversion, CutsNeverFallInsideACharacter) {
    const std::string gbkRun = A("汉字汉字");                           // no byte below 0x40: walked
    const std::string gbkMixed = A("汉") + "," + A("字字");             // cut after the comma
    const std::string utf8 = "a\xE6\xB1\x89\xF0\x9F\x98\x80";           // a 汉 😀
    const std::string utf16le = std::string("a\0\x3D\xD8\x00\xDE", 6);  // a, then a surrogate pair
    const std::string utf16be = std::string("\0a\xD8\x3D\xDE\x00", 6);
    struct Case {
        const std::string* text;
        TextEncoding encoding;
        size_t wanted;
        size_t cut;
    };
    // characterBoundary gives the largest cut not above wanted that leaves no character split, and
    // it never goes past the end. gbkMixed is 2 + 1 + 4 = 7 bytes, so wanted 4 cuts at 3, after
    // the comma, and wanted 99 cuts at 7. utf8 is 1 + 3 + 4 bytes, so wanted 2 gives 1 and wanted
    // 6 gives 4. In UTF-16 an odd cut is rounded down, and a surrogate pair stays whole, so wanted
    // 4 and wanted 5 both cut at 2.
    const std::vector<Case> cases = {
        {&gbkRun, TextEncoding::Ansi, 3, 2},     {&gbkRun, TextEncoding::Ansi, 4, 4},
        {&gbkMixed, TextEncoding::Ansi, 4, 3},   {&gbkMixed, TextEncoding::Ansi, 99, 7},
        {&utf8, TextEncoding::Utf8, 2, 1},       {&utf8, TextEncoding::Utf8, 4, 4},
        {&utf8, TextEncoding::Utf8, 6, 4},       {&utf16le, TextEncoding::Utf16Le, 5, 2},
        {&utf16le, TextEncoding::Utf16Le, 4, 2}, {&utf16be, TextEncoding::Utf16Be, 4, 2},
        {&utf16be, TextEncoding::Utf16Be, 3, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(characterBoundary(*c.text, c.wanted, c.encoding), c.cut)
            << static_cast<int>(c.encoding) << " wanted " << c.wanted;
}

TEST(PieceConversion, APieceThatStartsLikeAMarkKeepsItsText) {
    // GBK EF BB is 锘 and BF 41 another character: a whole-file conversion
    // would take the first three bytes for a UTF-8 mark.
    const std::string gbk = "\xEF\xBB\xBF\x41";
    // Two GBK characters become two UTF-16 code units, which is 4 bytes. This shows the leading EF
    // BB BF was converted as text and not dropped as a mark.
    const std::string wide = convertPiece(gbk, TextEncoding::Ansi, TextEncoding::Utf16Le, 936, CodecPolicy{});
    EXPECT_EQ(wide.size(), 4u);
    // Converting back returns the exact original bytes, so no mark is added or removed in either
    // direction.
    EXPECT_EQ(convertPiece(wide, TextEncoding::Utf16Le, TextEncoding::Ansi, 936, CodecPolicy{}), gbk);
    // A UTF-16LE piece that starts with U+FEFF.
    EXPECT_EQ(convertPiece(std::string("\xFF\xFE"
                                       "A\0",
                                       4),
                           TextEncoding::Utf16Le, TextEncoding::Utf8, 936, CodecPolicy{}),
              "\xEF\xBB\xBF"
              "A");
    // And plain pieces come without a mark.
    EXPECT_EQ(convertPiece(A("中"), TextEncoding::Ansi, TextEncoding::Utf8, 936, CodecPolicy{}), "中");
    // An empty piece converts to an empty string.
    EXPECT_EQ(convertPiece("", TextEncoding::Ansi, TextEncoding::Utf16Le, 936, CodecPolicy{}), "");
}

}  // namespace
}  // namespace qm
