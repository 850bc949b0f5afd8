/*
 * Tests the ID3 reading functions by feeding them tag bytes built by hand with the helpers at the
 * top of the file. The helpers nest. frame2, frame3 and frame4 wrap content in one version's frame
 * header. tag wraps a body of frames in a ten-byte header followed by zero padding. unsynchronise
 * rewrites a body the way a set unsynchronisation flag announces. Most tests keep a local array of
 * cases and loop over it, naming the failing case in the message. The final test reads through a
 * MemorySource, with any ID3v2 tag at the file's start taking precedence over a 128-byte ID3v1
 * block at its end.
 */
#include <gtest/gtest.h>

#include "fileops/Id3Tags.h"

namespace qm::fileops {
namespace {

// ---- fixture builders: every byte laid down here, independently of the reader

std::string bytes(std::initializer_list<int> values) {
    // Each int becomes one char, so values 0 to 255 can be written as numbers. For example,
    // bytes({0xFF, 0}) is the two bytes FF 00.
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Splits n into four 7-bit groups, most significant first, so no byte has its top bit set. For
// example, 200 becomes 00 00 01 48, because 200 = 1 * 128 + 72 and 72 is 0x48. Bits above the 28th
// are dropped.
std::string synchsafeBytes(std::uint32_t n) {
    return bytes({int((n >> 21) & 0x7F), int((n >> 14) & 0x7F), int((n >> 7) & 0x7F), int(n & 0x7F)});
}

// Writes the low `width` bytes of n, most significant first. For example, bigEndian(0x102, 3)
// gives 00 01 02.
std::string bigEndian(std::uint32_t n, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    return out;
}

// A v2.3 frame: plain big-endian size, two flag bytes.
std::string frame3(std::string_view id, std::string_view content, int format = 0) {
    // The second flag byte is the format byte the tests set: 0x80, 0x40 or 0x20 here, and 0x02 or
    // 0x01 in frame4.
    return std::string(id) + bigEndian(static_cast<std::uint32_t>(content.size()), 4) + bytes({0, format}) +
           std::string(content);
}
// A v2.4 frame: synchsafe size.
std::string frame4(std::string_view id, std::string_view content, int format = 0) {
    return std::string(id) + synchsafeBytes(static_cast<std::uint32_t>(content.size())) + bytes({0, format}) +
           std::string(content);
}
// A v2.2 frame: three-byte ID and size, no flags.
std::string frame2(std::string_view id, std::string_view content) {
    return std::string(id) + bigEndian(static_cast<std::uint32_t>(content.size()), 3) + std::string(content);
}

// The header's size counts the body plus the padding but not the ten header bytes. The revision is
// always 0. Passing padding 0 lets a damaged-tag case end exactly where its last frame ends.
std::string tag(int major, std::string_view body, int flags = 0, std::size_t padding = 16) {
    std::string padded = std::string(body) + std::string(padding, '\0');
    return "ID3" + bytes({major, 0, flags}) + synchsafeBytes(static_cast<std::uint32_t>(padded.size())) + padded;
}

// A zero is inserted after each FF that is followed by a byte with its top three bits set, by a
// zero, or by nothing. For example, FF FE becomes FF 00 FE, and a trailing FF becomes FF 00.
std::string unsynchronise(std::string_view in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        out += in[i];
        const bool ff = static_cast<unsigned char>(in[i]) == 0xFF;
        if (ff && (i + 1 == in.size() || (static_cast<unsigned char>(in[i + 1]) & 0xE0) == 0xE0 || in[i + 1] == 0))
            out += '\0';
    }
    return out;
}

// The leading zero is the text-encoding byte that selects the single-byte encoding.
std::string latin(std::string_view text) {
    return std::string(1, '\0') + std::string(text);
}

const std::string kZhongGbk = bytes({0xD6, 0xD0, 0xCE, 0xC4});  // 中文
// The first two bytes are the little-endian byte-order mark; in kZhongBe below they are the
// big-endian mark.
const std::string kZhongLe = bytes({0xFF, 0xFE, 0x2D, 0x4E, 0x87, 0x65});
const std::string kZhongBe = bytes({0xFE, 0xFF, 0x4E, 0x2D, 0x65, 0x87});

// ---- header and sizes

TEST(Id3Tags, TagLengthIsTheSynchsafeSizePlusTheHeader) {
    struct Case {
        std::string header;
        std::uint64_t length;
    };
    const Case cases[] = {
        {"ID3" + bytes({3, 0, 0, 0x00, 0x00, 0x02, 0x01}), 2 * 128 + 1 + 10},
        {"ID3" + bytes({4, 0, 0, 0x00, 0x01, 0x00, 0x00}), 16384 + 10},
        {"ID3" + bytes({3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}), 268435455ull + 10},
        {"ID3" + bytes({3, 0, 0, 0x00, 0x00, 0x00, 0x80}), 0},  // size byte not below 80
        {"ID3" + bytes({0xFF, 0, 0, 0, 0, 0, 1}), 0},           // version FF
        {"ID3" + bytes({3, 0xFF, 0, 0, 0, 0, 1}), 0},           // revision FF
        {"ID3" + bytes({3, 0, 0xFF, 0, 0, 0, 1}), 0},           // flags FF
        {"ID3" + bytes({3, 0, 0, 0, 0, 0}), 0},                 // nine bytes
        {"ID2" + bytes({3, 0, 0, 0, 0, 0, 1}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(id3v2TagLength(c.header), c.length);
}

// ---- frames

TEST(Id3Tags, TheEightFramesOfAVersion3Tag) {
    // TIT2 appears twice, so the test also checks which one wins. The COMM content is encoding 0,
    // then language, then a zero-terminated description, then the text.
    const std::string body = frame3("TIT2", latin("Title")) + frame3("TPE1", latin("Artist")) +
                             frame3("TALB", latin("Album")) + frame3("TYER", latin("1999")) +
                             frame3("TRCK", latin("3/12")) + frame3("TCON", latin("(17)")) +
                             frame3("COMM", latin("eng") + std::string("desc\0Nice", 9)) +
                             frame3("TCOM", latin("Composer")) + frame3("TIT2", latin("Second title"));
    // found is true once a header is accepted; the remaining fields hold text already decoded to
    // UTF-8.
    const Mp3Tags tags = parseId3v2(tag(3, body));
    EXPECT_TRUE(tags.found);
    EXPECT_EQ(tags.title, "Title");  // the first frame wins
    EXPECT_EQ(tags.artist, "Artist");
    EXPECT_EQ(tags.album, "Album");
    EXPECT_EQ(tags.year, "1999");
    EXPECT_EQ(tags.track, "3/12");
    EXPECT_EQ(tags.genre, "Rock");
    EXPECT_EQ(tags.comment, "Nice");
    EXPECT_EQ(tags.composer, "Composer");
}

TEST(Id3Tags, AFrameIdInsideAnotherFramesTextIsNotAFrame) {
    // The COMM text contains the four letters of a frame ID. Frames must be stepped over by their
    // stated size, not found by searching for IDs, or the comment's text would be taken for a TIT2
    // frame.
    const std::string body =
        frame3("COMM", latin("eng") + std::string("\0TIT2 looks like a frame", 24)) + frame3("TIT2", latin("Real"));
    EXPECT_EQ(parseId3v2(tag(3, body)).title, "Real");
}

TEST(Id3Tags, AllFourTextEncodings) {
    struct Case {
        const char* what;
        std::string content;
        const char* text;
    };
    // Encoding byte 1 is UTF-16 with a byte-order mark, 2 is big-endian UTF-16 without one, and 3
    // is UTF-8. A lone high surrogate becomes U+FFFD and the following unit is kept. An odd final
    // byte is dropped. An empty frame gives an empty title.
    const Case cases[] = {
        {"0 ANSI", std::string(1, '\0') + kZhongGbk, "中文"},
        {"0 ANSI, terminated", std::string(1, '\0') + "ab" + std::string(1, '\0'), "ab"},
        {"1 UTF-16 LE mark", std::string(1, '\1') + kZhongLe, "中文"},
        {"1 UTF-16 BE mark", std::string(1, '\1') + kZhongBe, "中文"},
        {"1 UTF-16, terminated", std::string(1, '\1') + kZhongLe + bytes({0, 0}), "中文"},
        {"1 surrogate pair", std::string(1, '\1') + bytes({0xFF, 0xFE, 0x34, 0xD8, 0x1E, 0xDD}), "𝄞"},
        {"1 lone surrogate", std::string(1, '\1') + bytes({0xFF, 0xFE, 0x34, 0xD8, 0x41, 0x00}),
         "\xEF\xBF\xBD"
         "A"},
        {"1 odd last byte", std::string(1, '\1') + bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), "A"},
        {"2 UTF-16 BE", std::string(1, '\2') + bytes({0x4E, 0x2D, 0x65, 0x87}), "中文"},
        {"3 UTF-8", std::string(1, '\3') + "中文" + std::string(1, '\0'), "中文"},
        {"empty frame", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(parseId3v2(tag(3, frame3("TIT2", c.content))).title, c.text) << c.what;
}

TEST(Id3Tags, CommentsLoseLanguageAndDescription) {
    struct Case {
        const char* what;
        std::string content;
        const char* text;
    };
    // The comment text follows the encoding byte, the three language bytes and a description ended
    // by a terminator of the encoding's width (two zero bytes in UTF-16). Content too short for
    // the language, or a description with no terminator, leaves the comment empty.
    const Case cases[] = {
        {"ANSI", std::string(1, '\0') + "chi" + std::string("d\0", 2) + kZhongGbk, "中文"},
        {"UTF-16 with description", std::string(1, '\1') + "eng" + bytes({0xFF, 0xFE, 'd', 0, 0, 0}) + kZhongLe,
         "中文"},
        {"UTF-16 BE no description", std::string(1, '\2') + "eng" + bytes({0, 0, 0x4E, 0x2D}), "中"},
        {"UTF-8", std::string(1, '\3') + "eng" + std::string("\0ok", 3), "ok"},
        {"too short", std::string(1, '\0') + "en", ""},
        {"no terminator", std::string(1, '\0') + "eng" + "description only", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(parseId3v2(tag(3, frame3("COMM", c.content))).comment, c.text) << c.what;
}

TEST(Id3Tags, GenresFromTheStandardList) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // A number in parentheses, or a bare number, is looked up in the list, which ends at 191. Text
    // after the parentheses replaces the looked-up name. Anything else, including "(192)" and
    // "(RX)", is shown as it stands.
    const Case cases[] = {
        {"(0)", "Blues"},
        {"(17)", "Rock"},
        {"(80)", "Folk"},
        {"(147)", "Synthpop"},
        {"(191)", "Psybient"},
        {"(192)", "(192)"},
        {"(17)Rock & Roll!", "Rock & Roll!"},
        {"13", "Pop"},
        {"Guqin", "Guqin"},
        {"(RX)", "(RX)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(genreText(c.text), c.shown) << c.text;
    // Out-of-range indexes on either side give an empty name.
    EXPECT_EQ(genreName(-1), "");
    EXPECT_EQ(genreName(192), "");
}

TEST(Id3Tags, UnsynchronisationOfTheWholeTagInVersion3) {
    // UTF-16 with its FF FE mark: the mark is what unsynchronisation changes.
    const std::string body = frame3("TIT2", std::string(1, '\1') + kZhongLe) + frame3("TPE1", latin("After"));
    const std::string unsynced = unsynchronise(body);
    // This guards the fixture itself: if unsynchronising changed nothing, the case would not
    // exercise unsynchronisation at all.
    ASSERT_NE(unsynced, body);
    // Flag 0x80 in the tag header marks the whole body as unsynchronised, so the reader must
    // remove the inserted zeros before splitting it into frames.
    const Mp3Tags tags = parseId3v2(tag(3, unsynced, 0x80));
    EXPECT_EQ(tags.title, "中文");
    EXPECT_EQ(tags.artist, "After");
}

TEST(Id3Tags, Version4FramesAreSynchsafeAndMayBeUnsynchronisedOnTheirOwn) {
    const std::string big(200, 'x');  // 200 is C8: synchsafe 01 48, plain 00 C8
    const std::string unsyncedTitle = unsynchronise(std::string(1, '\1') + kZhongLe);
    // Read as a plain big-endian number, TXXX's synchsafe size 00 00 01 48 would be 328 instead of
    // 200, so the reader would miss every later frame. In TPE1, the data-length flag 0x01 puts
    // four bytes (here the value 6, the length of the encoding byte plus "Hello") before the
    // content.
    const std::string body = frame4("TXXX", latin(big)) + frame4("TIT2", unsyncedTitle, 0x02) +
                             frame4("TDRC", std::string(1, '\3') + "2009-05-01") +
                             frame4("TPE1", bytes({0, 0, 0, 6}) + latin("Hello"), 0x01);  // data length
    const Mp3Tags tags = parseId3v2(tag(4, body));
    EXPECT_EQ(tags.title, "中文");
    EXPECT_EQ(tags.year, "2009-05-01");
    EXPECT_EQ(tags.artist, "Hello");
}

TEST(Id3Tags, ExtendedHeadersAreSkipped) {
    // In version 3 the extended header's size of 6 excludes the four size bytes, so six more bytes
    // follow. In version 4 the synchsafe size of 6 covers the whole extended header: four size
    // bytes, one byte giving the flag-byte count, and one flag byte.
    const std::string v3 = bigEndian(6, 4) + bytes({0, 0, 0, 0, 0, 0}) + frame3("TIT2", latin("Three"));
    EXPECT_EQ(parseId3v2(tag(3, v3, 0x40)).title, "Three");
    const std::string v4 = synchsafeBytes(6) + bytes({1, 0}) + frame4("TIT2", latin("Four"));
    EXPECT_EQ(parseId3v2(tag(4, v4, 0x40)).title, "Four");
}

TEST(Id3Tags, Version2FramesHaveThreeLetterIds) {
    // Version 2.2 frames have no flags: a three-letter ID, a three-byte size, then the content.
    const std::string body = frame2("TT2", latin("Old")) + frame2("TP1", latin("Band")) + frame2("TCO", latin("(8)")) +
                             frame2("COM", latin("eng") + std::string("\0c", 2));
    const Mp3Tags tags = parseId3v2(tag(2, body));
    EXPECT_EQ(tags.title, "Old");
    EXPECT_EQ(tags.artist, "Band");
    EXPECT_EQ(tags.genre, "Jazz");
    EXPECT_EQ(tags.comment, "c");
}

TEST(Id3Tags, CompressedAndEncryptedFramesAreNotReadAsText) {
    // A compressed (0x80) or encrypted (0x40) frame is skipped, so the later plain TIT2 is the
    // first readable title. A grouped frame (0x20) starts with one group byte, here 7, which is
    // dropped before the text.
    const std::string body = frame3("TIT2", latin("zipped"), 0x80) + frame3("TPE1", latin("secret"), 0x40) +
                             frame3("TALB", bytes({7}) + latin("Grouped"), 0x20) + frame3("TIT2", latin("Plain"));
    const Mp3Tags tags = parseId3v2(tag(3, body));
    EXPECT_EQ(tags.title, "Plain");
    EXPECT_EQ(tags.artist, "");
    EXPECT_EQ(tags.album, "Grouped");
}

// ---- damaged tags: what is there is read, nothing past it

TEST(Id3Tags, DamagedTagsReadUpToTheDamage) {
    const std::string good = frame3("TIT2", latin("Kept"));
    struct Case {
        const char* what;
        std::string file;
        const char* title;
        const char* artist;
    };
    // With no padding, the replaced synchsafe size of 16384 promises far more bytes than exist.
    // The frames before the end must still be read.
    std::string runsPastFile = tag(3, good + frame3("TPE1", latin("Artist")), 0, 0);
    runsPastFile.replace(6, 4, synchsafeBytes(16384));  // the header promises far more
    // A frame whose size runs past the tag is read from what remains, so TPE1 gives "Cut".
    std::string frameRunsPast = tag(3, good + "TPE1" + bigEndian(0x7FFFFFF0, 4) + bytes({0, 0}) + latin("Cut"), 0, 0);
    std::string frameCutInHeader = tag(3, good + "TPE", 0, 0);
    std::string hugeExtended = tag(3, bigEndian(0xFFFFFFF0, 4) + good, 0x40);
    std::string headerOnly = "ID3" + bytes({3, 0, 0, 0, 0, 1, 0});
    // Tag-level unsynchronisation, a TPE1 size of four 0x7F bytes, and format bits 0x03 together
    // leave only the two data bytes after the four-byte data length, which must still be read.
    std::string v4Wild =
        tag(4, good + "TPE1" + bytes({0x7F, 0x7F, 0x7F, 0x7F, 0, 0x03}) + bytes({0, 0, 0, 2}) + latin("x"), 0x80, 0);
    const Case cases[] = {
        {"tag size past the file", runsPastFile, "Kept", "Artist"},
        {"frame size past the tag", frameRunsPast, "Kept", "Cut"},
        {"frame header cut off", frameCutInHeader, "Kept", ""},
        {"extended header larger than the tag", hugeExtended, "", ""},
        {"header and nothing else", headerOnly, "", ""},
        {"v2.4 wild frame, unsynchronised, data length", v4Wild, "Kept", "x"},
        {"unsynchronised tag ending in FF", tag(3, good + bytes({0xFF}), 0x80, 0), "Kept", ""},
    };
    for (const Case& c : cases) {
        // A copy of exactly the file's bytes, so a read past them would be caught by ASan.
        const std::string file = c.file;
        const Mp3Tags tags = parseId3v2(std::string_view(file.data(), file.size()));
        // Every case has an accepted header, so found stays true even when nothing after the
        // header is readable.
        EXPECT_TRUE(tags.found) << c.what;
        EXPECT_EQ(tags.title, c.title) << c.what;
        EXPECT_EQ(tags.artist, c.artist) << c.what;
    }
}

// ---- ID3v1

std::string field(std::string_view text, std::size_t width, char fill = '\0') {
    // Pads to width with the fill byte, or cuts longer text to width.
    std::string out(text);
    out.resize(width, fill);
    return out;
}

std::string v1(std::string_view title, std::string_view comment30, int genre) {
    // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. The title is padded with spaces and the album is
    // surrounded by spaces, so trimming on both sides is tested.
    return "TAG" + field(title, 30, ' ') + field("Artist", 30) + field("  Album  ", 30) + "2001" +
           field(comment30, 30) + std::string(1, static_cast<char>(genre));
}

TEST(Id3Tags, Version1FieldsCutAtZeroAndTrimmed) {
    // A zero in byte 28 of the comment field followed by a nonzero byte 29 means byte 29 is the
    // track number and the comment is the first 28 bytes.
    const std::string withTrack = v1("Song", field("Comment", 28) + bytes({0, 7}), 17);
    const Mp3Tags tags = parseId3v1(withTrack);
    ASSERT_EQ(withTrack.size(), 128u);
    EXPECT_TRUE(tags.found);
    EXPECT_EQ(tags.title, "Song");
    EXPECT_EQ(tags.artist, "Artist");
    EXPECT_EQ(tags.album, "Album");
    EXPECT_EQ(tags.year, "2001");
    EXPECT_EQ(tags.comment, "Comment");
    EXPECT_EQ(tags.track, "7");
    EXPECT_EQ(tags.genre, "Rock");

    struct Case {
        const char* what;
        std::string tag;
        const char* comment;
        const char* track;
        const char* genre;
    };
    const Case cases[] = {
        {"track 0 shows empty", v1("S", field("c", 28) + bytes({0, 0}), 0), "c", "", "Blues"},
        {"no zero before the last byte", v1("S", field("", 28, 'x') + "yz", 255), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxyz", "",
         ""},
        {"GBK title", v1(kZhongGbk, "", 12), "", "", "Other"},
    };
    for (const Case& c : cases) {
        const Mp3Tags t = parseId3v1(c.tag);
        EXPECT_EQ(t.comment, c.comment) << c.what;
        EXPECT_EQ(t.track, c.track) << c.what;
        EXPECT_EQ(t.genre, c.genre) << c.what;
    }
    EXPECT_EQ(parseId3v1(v1(kZhongGbk, "", 12)).title, "中文");
    // Exactly 128 bytes starting with "TAG" are required: 127 bytes, or 128 bytes without the
    // marker, are not a tag.
    EXPECT_FALSE(parseId3v1("TAG" + std::string(124, 'x')).found);  // 127 bytes
    EXPECT_FALSE(parseId3v1(std::string(128, 'x')).found);
}

TEST(Id3Tags, AFileIsReadAsVersion2ElseVersion1) {
    const std::string audio(300, '\x55');
    const std::string tail = v1("One", "", 1);
    struct Case {
        const char* what;
        std::string file;
        const char* title;
    };
    // A rejected version 2 header falls back to the version 1 block. A version 2 tag that claims
    // more bytes than the file has is still read as far as the file goes.
    const Case cases[] = {
        {"v2 first", tag(3, frame3("TIT2", latin("Two"))) + audio + tail, "Two"},
        {"v1 at the end", audio + tail, "One"},
        {"v2 header rejected, v1 read", "ID3" + bytes({3, 0, 0, 0x80, 0, 0, 0}) + audio + tail, "One"},
        {"no tag", audio, ""},
        {"shorter than 128 bytes", "TAG" + std::string(50, 'x'), ""},
        {"v2 tag longer than the file", "ID3" + bytes({3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}) + frame3("TIT2", latin("T")),
         "T"},
    };
    for (const Case& c : cases) {
        const MemorySource source(c.file);
        EXPECT_EQ(readMp3Tags(source).title, c.title) << c.what;
    }
}

}  // namespace
}  // namespace qm::fileops
