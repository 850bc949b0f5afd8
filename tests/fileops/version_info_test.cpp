/*
 * Tests the version-information readers: readElfVersion on hand-built ELF files, parseDesktopEntry
 * on desktop-entry text, and readVersionInfo on files written to a temporary directory. Writer
 * lays down integers in either byte order. note builds one note record, and elf places a header,
 * the note bytes and one section or program-header entry in that order. The damaged-file cases
 * patch single bytes of the 64-bit little-endian layout at offsets that follow from that order.
 * Both results are strings: description, and identity, which is empty when nothing supplies it.
 */
#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "fileops/VersionInfo.h"
#include "support/TempDir.h"

namespace qm::fileops {
namespace {

// A minimal ELF file with one note section (or one note segment), in
// either word size and byte order, laid down field by field.
struct ElfLayout {
    bool is64 = true;
    bool bigEndian = false;
    // When true, the notes are found through one PT_NOTE program header; when false, through one
    // SHT_NOTE section header.
    bool asSegment = false;
    std::string notes;
};

struct Writer {
    bool bigEndian;
    std::string out;
    void put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            // Byte i takes the shift of the i-th least significant byte for little-endian, or of
            // the i-th most significant byte for big-endian.
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    }
};

std::string note(bool bigEndian, std::string_view owner, std::uint32_t type, std::string_view desc) {
    Writer w{bigEndian, {}};
    // The name size counts the terminating zero; the name and the descriptor are each padded to a
    // multiple of four. For example, owner "GNU" gives name size 4 and needs no padding.
    w.put(owner.size() + 1, 4);
    w.put(desc.size(), 4);
    w.put(type, 4);
    w.out += owner;
    w.out += '\0';
    while (w.out.size() % 4) w.out += '\0';
    w.out += desc;
    while (w.out.size() % 4) w.out += '\0';
    return w.out;
}

std::string elf(const ElfLayout& layout) {
    const int word = layout.is64 ? 8 : 4;
    const std::uint64_t headerSize = layout.is64 ? 64 : 52;
    // The standard entry sizes: 56 or 32 bytes for a program header, 64 or 40 for a section
    // header.
    const std::uint64_t tableEntry = layout.asSegment ? (layout.is64 ? 56 : 32) : (layout.is64 ? 64 : 40);
    const std::uint64_t notesAt = headerSize;
    // The notes start right after the ELF header, and the single table entry follows them.
    const std::uint64_t tableAt = notesAt + layout.notes.size();
    Writer w{layout.bigEndian, {}};
    w.out = std::string(
        "\x7f"
        "ELF",
        4);
    w.out += static_cast<char>(layout.is64 ? 2 : 1);
    w.out += static_cast<char>(layout.bigEndian ? 2 : 1);
    w.out += '\1';
    w.out += std::string(9, '\0');
    w.put(2, 2);                                  // e_type: executable
    w.put(62, 2);                                 // e_machine
    w.put(1, 4);                                  // e_version
    w.put(0, word);                               // e_entry
    w.put(layout.asSegment ? tableAt : 0, word);  // e_phoff
    w.put(layout.asSegment ? 0 : tableAt, word);  // e_shoff
    w.put(0, 4);                                  // e_flags
    w.put(headerSize, 2);                         // e_ehsize
    w.put(layout.asSegment ? tableEntry : 0, 2);  // e_phentsize
    w.put(layout.asSegment ? 1 : 0, 2);           // e_phnum
    w.put(layout.asSegment ? 0 : tableEntry, 2);  // e_shentsize
    w.put(layout.asSegment ? 0 : 1, 2);           // e_shnum
    w.put(0, 2);                                  // e_shstrndx
    // Checks the header fields add up exactly to e_ehsize, so the offsets written above point
    // where intended.
    EXPECT_EQ(w.out.size(), headerSize);
    w.out += layout.notes;
    if (layout.asSegment) {
        w.put(4, 4);  // p_type: PT_NOTE
        if (layout.is64) {
            w.put(4, 4);  // p_flags
            w.put(notesAt, 8);
            w.put(0, 8);
            w.put(0, 8);
            w.put(layout.notes.size(), 8);  // p_filesz
            w.put(layout.notes.size(), 8);
            w.put(4, 8);
        } else {
            // In the 32-bit program header, p_flags comes after p_memsz rather than directly after
            // p_type as in the 64-bit form.
            w.put(notesAt, 4);
            w.put(0, 4);
            w.put(0, 4);
            w.put(layout.notes.size(), 4);  // p_filesz
            w.put(layout.notes.size(), 4);
            w.put(4, 4);
            w.put(4, 4);
        }
    } else {
        w.put(0, 4);  // sh_name
        w.put(7, 4);  // sh_type: SHT_NOTE
        // These are sh_flags (2), sh_addr, then after offset and size, sh_link, sh_info,
        // sh_addralign (4) and sh_entsize. e_shstrndx is 0, so the reader cannot find the section
        // by name, only by its type.
        w.put(2, word);
        w.put(0, word);
        w.put(notesAt, word);              // sh_offset
        w.put(layout.notes.size(), word);  // sh_size
        w.put(0, 4);
        w.put(0, 4);
        w.put(4, word);
        w.put(0, word);
    }
    EXPECT_EQ(w.out.size(), tableAt + tableEntry);
    return w.out;
}

std::string abiDesc(bool bigEndian, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    Writer w{bigEndian, {}};
    // An ABI-tag descriptor: a zero OS word, then three version numbers that the test expects to
    // read back as "GNU/Linux a.b.c".
    w.put(0, 4);
    w.put(a, 4);
    w.put(b, 4);
    w.put(c, 4);
    return w.out;
}

TEST(VersionInfo, ElfNotesInEveryLayout) {
    for (bool is64 : {true, false})
        for (bool bigEndian : {false, true})
            for (bool asSegment : {false, true}) {
                ElfLayout layout{is64, bigEndian, asSegment, {}};
                // Type 1 carries the ABI tag, which becomes the description. Type 3 carries the
                // build ID, which becomes identity as lowercase hex, keeping the zero byte.
                layout.notes = note(bigEndian, "GNU", 1, abiDesc(bigEndian, 3, 2, 0)) +
                               note(bigEndian, "GNU", 3, std::string("\x12\xab\x00\xff", 4));
                const std::string file = elf(layout);
                const VersionInfo info = readElfVersion(MemorySource(file));
                const std::string where = std::to_string(is64) + std::to_string(bigEndian) + std::to_string(asSegment);
                EXPECT_EQ(info.description, "GNU/Linux 3.2.0") << where;
                EXPECT_EQ(info.identity, "12ab00ff") << where;
            }
}

TEST(VersionInfo, ThePackageNoteNamesPackageAndVersion) {
    ElfLayout layout;
    layout.notes =
        note(false, "GNU", 1, abiDesc(false, 3, 2, 0)) +
        note(false, "FDO", 0xcafe1a7e, R"({"type":"deb","name":"quill","version":"1.4-2"})" + std::string(1, '\0'));
    const VersionInfo info = readElfVersion(MemorySource(elf(layout)));
    EXPECT_EQ(info.description, "quill 1.4-2");
    EXPECT_EQ(info.identity, "");
}

TEST(VersionInfo, DamagedElfFilesGiveWhatIsWhole) {
    ElfLayout layout;
    layout.notes = note(false, "GNU", 3, "\x01\x02") + note(false, "GNU", 1, abiDesc(false, 4, 0, 0));
    const std::string whole = elf(layout);
    struct Case {
        const char* what;
        std::string file;
        const char* description;
        const char* identity;
    };
    std::string descPastNotes = whole;
    descPastNotes[64 + 4 + 12 + 4] = '\x7f';  // the second note's desc size
    std::string tablePastFile = whole;
    // The whole file is 180 bytes with the section table at 116. Setting the low byte of e_shoff
    // to 0x7F moves the 64-byte entry to 127..191, past the end of the file.
    tablePastFile[40] = '\x7f';  // e_shoff
    std::string manyEntries = whole;
    // Bytes 60 and 61 hold e_shnum, here set to 65535.
    manyEntries[60] = '\xff';  // e_shnum
    manyEntries[61] = '\xff';
    std::string sectionPastFile = whole;
    // sh_size sits 32 bytes into the 64-bit section entry; raising its top byte makes the section
    // run past the end of the file.
    sectionPastFile[whole.size() - 64 + 32 + 3] = '\x7f';  // sh_size
    const Case cases[] = {
        {"whole", whole, "GNU/Linux 4.0.0", "0102"},
        {"a note runs past its section", descPastNotes, "", "0102"},
        {"section table past the file", tablePastFile, "", ""},
        {"65535 sections", manyEntries, "", ""},
        {"section past the file", sectionPastFile, "", ""},
        {"cut after the header", whole.substr(0, 64), "", ""},
        {"cut inside the header", whole.substr(0, 30), "", ""},
        {"not ELF", "#!/bin/sh\n", "", ""},
    };
    for (const Case& c : cases) {
        const VersionInfo info = readElfVersion(MemorySource(c.file));
        EXPECT_EQ(info.description, c.description) << c.what;
        EXPECT_EQ(info.identity, c.identity) << c.what;
    }
}

TEST(VersionInfo, DesktopEntries) {
    struct Case {
        const char* text;
        const char* description;
        const char* identity;
    };
    // Name gives the description and Comment gives identity. X-AppVersion is appended after a
    // space, but Version is not. Only the [Desktop Entry] group counts, lines starting with # are
    // skipped, spaces around "=" and CR before LF are dropped, and keys before any group are
    // ignored.
    const Case cases[] = {
        {"[Desktop Entry]\nVersion=1.0\nName=青篁笺\nComment=文本编辑器\n", "青篁笺", "文本编辑器"},
        {"[Desktop Entry]\r\nName = Quill\r\nX-AppVersion=2.1\r\n", "Quill 2.1", ""},
        {"[Desktop Action new]\nName=New\n[Desktop Entry]\n# Name=No\nName=Yes\n", "Yes", ""},
        {"Name=outside any group\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const VersionInfo info = parseDesktopEntry(c.text);
        EXPECT_EQ(info.description, c.description) << c.text;
        EXPECT_EQ(info.identity, c.identity) << c.text;
    }
}

TEST(VersionInfo, FilesAreReadByContentOrName) {
    test::TempDir dir;
    ElfLayout layout;
    layout.notes = note(false, "GNU", 3, "\xaa");
    ASSERT_TRUE(writeFileAtomic(dir / "program", elf(layout)));
    ASSERT_TRUE(writeFileAtomic(dir / "app.desktop", "[Desktop Entry]\nName=App\n"));
    ASSERT_TRUE(writeFileAtomic(dir / "app.txt", "[Desktop Entry]\nName=App\n"));
    // An ELF file is recognised by its contents without an extension. Desktop text is read only
    // from a .desktop name. A missing file and a directory give empty results.
    EXPECT_EQ(readVersionInfo(dir / "program").identity, "aa");
    EXPECT_EQ(readVersionInfo(dir / "app.desktop").description, "App");
    EXPECT_EQ(readVersionInfo(dir / "app.txt").description, "");
    EXPECT_EQ(readVersionInfo(dir / "missing").description, "");
    EXPECT_EQ(readVersionInfo(dir.path()).description, "");
}

}  // namespace
}  // namespace qm::fileops
