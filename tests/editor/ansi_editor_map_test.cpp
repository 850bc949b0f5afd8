// AnsiEditorMap: Ansi offsets of the document's text to editor positions,
// for every way the codec can have treated characters GBK lacks, and
// against the plain definition (convert the Ansi prefix) on a large text
// asked in random order.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/TextCodec.h"
#include "editor/AnsiEditorMap.h"

using namespace qm;

namespace {

using Side = AnsiEditorMap::Side;

std::string gbk(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, CodecPolicy{}).bytes;
}

const std::string kSmile = "\xF0\x9F\x98\x80";  // outside GBK

TEST(AnsiEditorMap, LackingCharacterAsQuestionMark) {
    const std::string utf8 = "a" + kSmile + "中b";
    const std::string ansi = "a?" + gbk("中") + "b";
    AnsiEditorMap map;
    EXPECT_EQ(map.editorOffset(utf8, ansi, 2, Side::Start), 5);  // 中
    EXPECT_EQ(map.mode(), AnsiEditorMap::Mode::Walk);
    EXPECT_EQ(map.editorOffset(utf8, ansi, 1, Side::Start), 1);  // the "?" is the smile
    EXPECT_EQ(map.editorOffset(utf8, ansi, 3, Side::Start), 5);  // inside 中: its start
    EXPECT_EQ(map.editorOffset(utf8, ansi, 4, Side::End), 8);
    EXPECT_EQ(map.editorOffset(utf8, ansi, 5, Side::End), 9);
    EXPECT_EQ(map.editorOffset(utf8, ansi, 50, Side::End), 9);
}

TEST(AnsiEditorMap, DroppedCharacterBelongsAfterAStartAndBeforeAnEnd) {
    const std::string utf8 = "a" + kSmile + "b";
    const std::string ansi = "ab";
    AnsiEditorMap map;
    EXPECT_EQ(map.editorOffset(utf8, ansi, 1, Side::End), 1);    // "a" ends before the smile
    EXPECT_EQ(map.editorOffset(utf8, ansi, 1, Side::Start), 5);  // "b" starts after it
    EXPECT_EQ(map.editorOffset(utf8, ansi, 1, Side::End), 1);    // and back again
    EXPECT_EQ(map.mode(), AnsiEditorMap::Mode::Walk);
}

TEST(AnsiEditorMap, ByteOrderMarkOfTheWidgetTextIsSkipped) {
    const std::string utf8 = "\xEF\xBB\xBF中x";
    AnsiEditorMap map;
    EXPECT_EQ(map.editorOffset(utf8, gbk("中x"), 2, Side::Start), 6);
    EXPECT_EQ(map.editorOffset(utf8, gbk("中x"), 0, Side::Start), 3);
}

TEST(AnsiEditorMap, TextsTheWalkDoesNotFitAreMappedByConvertingThePrefix) {
    // As if a transliteration had turned € into "EUR".
    const std::string utf8 = "\xE2\x82\xAC中";
    const std::string ansi = "EUR" + gbk("中");
    AnsiEditorMap map;
    EXPECT_EQ(map.editorOffset(utf8, ansi, 3, Side::Start), 3);
    EXPECT_EQ(map.mode(), AnsiEditorMap::Mode::Prefix);
    EXPECT_EQ(map.editorOffset(utf8, ansi, 5, Side::End), 6);
    EXPECT_EQ(map.editorOffset(utf8, ansi, 1, Side::Start), 1);
    map.reset();
    EXPECT_EQ(map.mode(), AnsiEditorMap::Mode::Unchecked);
}

TEST(AnsiEditorMap, AgreesWithPrefixConversionEverywhereInALargeText) {
    std::mt19937 random(7);
    const char* pieces[] = {"a", "中", "文", "\xC3\xA9", "\r\n", "ab ", "，", "·"};
    std::string utf8;
    while (utf8.size() < 60000) utf8 += pieces[random() % 8];
    const std::string ansi = gbk(utf8);
    std::vector<size_t> boundaries;  // prefixes that end between characters
    for (size_t at = 0; at <= ansi.size(); at += static_cast<unsigned char>(ansi[at]) >= 0x80 ? 2 : 1)
        boundaries.push_back(at);
    AnsiEditorMap map;
    for (int i = 0; i < 300; ++i) {
        const size_t offset = boundaries[random() % boundaries.size()];
        const std::string prefix = TextCodec::convert(std::string_view(ansi).substr(0, offset), TextEncoding::Ansi,
                                                      TextEncoding::Utf8, 936, 0, CodecPolicy{})
                                       .bytes;
        const EditorPos expected = static_cast<EditorPos>(TextCodec::stripBom(prefix).size());
        ASSERT_EQ(map.editorOffset(utf8, ansi, offset, i % 2 ? Side::Start : Side::End), expected) << offset;
    }
    EXPECT_EQ(map.mode(), AnsiEditorMap::Mode::Walk);
}

}  // namespace
