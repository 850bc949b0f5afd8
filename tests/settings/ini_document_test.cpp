/*
 * Tests IniDocument, which parses INI text, answers reads, edits keys and sections in place and
 * serializes the result, and IniFile, which reads the file from disk again on each call. Section
 * and key names match without regard to case, values are trimmed and lose their surrounding
 * quotes, and lines without "=" are skipped.
 */
#include <gtest/gtest.h>

#include "codec/TextCodec.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

namespace qm {
namespace {

TEST(IniDocument, ReadsWithPrivateProfileRules) {
    IniDocument doc(
        utf8ToAnsi("; comment\r\n[Quillmere]\r\n窗口左边 = 12 \r\n窗口高度\r\nName=\"quoted\"\n[Other]\r\nx=1\r\n"));
    EXPECT_EQ(doc.read("QUILLMERE", utf8ToAnsi("窗口左边")), "12");
    EXPECT_EQ(doc.read("quillmere", "NAME"), "quoted");
    EXPECT_EQ(doc.read("Quillmere", utf8ToAnsi("窗口高度"), "dflt"), "dflt") << "a line without = is ignored";
    EXPECT_EQ(doc.read("Quillmere", "x", "none"), "none") << "keys belong to their own section";
    EXPECT_EQ(doc.read("Missing", "x", "d"), "d");
    EXPECT_EQ(doc.keys("other"), std::vector<std::string>{"x"});
}

TEST(IniDocument, WritesInPlaceAndCreatesSectionsAndKeys) {
    IniDocument doc("[A]\r\nk=1\r\n\r\n[B]\r\nz=9\r\n");
    doc.write("a", "K", "2");
    doc.write("A", "new", "3");
    doc.write("C", "c", "4");
    // A new key goes straight after the section's last key, ahead of the blank line, and a new
    // section is added at the end of the text.
    EXPECT_EQ(doc.serialize(), "[A]\r\nk=2\r\nnew=3\r\n\r\n[B]\r\nz=9\r\n[C]\r\nc=4\r\n");
    doc.removeKey("A", "k");
    doc.removeSection("b");
    EXPECT_EQ(doc.serialize(), "[A]\r\nnew=3\r\n\r\n[C]\r\nc=4\r\n");
}

TEST(IniFile, EachCallSeesTheFileAsItIsNow) {
    test::TempDir dir;
    // The parent directory does not exist yet; the write further down still succeeds.
    IniFile ini(dir / "sub" / "x.ini");
    EXPECT_EQ(ini.read("s", "k", "default"), "default");
    ASSERT_TRUE(ini.write("s", "k", "v1"));
    IniFile other(ini.path());
    ASSERT_TRUE(other.write("S", "K", "v2"));
    EXPECT_EQ(ini.read("s", "k"), "v2");
    // The section keeps the case it was first written with, since the uppercase write updated the
    // key in place.
    EXPECT_EQ(ini.sections(), std::vector<std::string>{"s"});
}

}  // namespace
}  // namespace qm
