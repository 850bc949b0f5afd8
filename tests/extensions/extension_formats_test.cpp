/*
 * Checks the format helpers behind external extensions: rich-text descriptions read from and
 * written to RTF and shown as HTML, desktop-entry files turned into argument vectors, and the
 * plug-in path rules for "%", "#" and the run directory. Every test but the last works on strings
 * alone and compares against hand-traced expectations. The last builds real files with chosen
 * execute bits in a temporary directory, because planProgramStart decides from what is on disk.
 * The A helper stands for the Ansi bytes that stored paths and plain descriptions use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/DesktopEntry.h"
#include "extensions/PluginLaunch.h"
#include "extensions/RichText.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}

// Joins the text of every run and drops all formatting, so a whole parse can be checked against
// one string; no runs give an empty string.
std::string plainText(const std::vector<RichTextRun>& runs) {
    std::string text;
    for (const RichTextRun& run : runs) text += run.text;
    return text;
}

TEST(RichText, ReadsWhatWordProcessorsWrite) {
    // GBK bytes as \'hh pairs in a Chinese font, \u with its fallback,
    // colours, nested groups, and groups that hold no text.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 "
        "\\'cb\\'ce\\'cc\\'e5;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0;}{\\info{\\title secret}}\\viewkind4\\uc1\\pard\\f0\\fs20 Plain "
        "{\\b bold}\\par\r\n"
        "\\f1\\'d6\\'d0\\'ce\\'c4 \\cf1\\u27721?\\cf0  {\\i\\ul it}\\tab x\\~y\\\\\\{\\}"
        "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}\\line end\\cf2\\fs28 big\\par\r\n}";
    std::vector<RichTextRun> runs = readRtf(rtf);
    EXPECT_EQ(plainText(runs), "Plain bold\n中文 汉 it\tx\xC2\xA0y\\{}link\nendbig\n");
    // Returns the first run whose text matches exactly, so it relies on runs being split wherever
    // formatting changes. A miss records a failure and returns a default run, so the remaining
    // checks still run.
    auto find = [&](std::string_view text) {
        for (const RichTextRun& run : runs)
            if (run.text == text) return run;
        ADD_FAILURE() << "no run " << text;
        return RichTextRun{};
    };
    EXPECT_TRUE(find("bold").bold);
    EXPECT_FALSE(find("Plain ").bold);
    // \cf1 indexes the colour table, whose leading ";" is entry 0, so red255 green0 blue0 gives
    // 0xFF0000.
    EXPECT_EQ(find("汉").colour, 0xFF0000u);
    RichTextRun it = find("it");
    // \b was closed with its own group earlier, so only the italic and underline of the enclosing
    // group apply.
    EXPECT_TRUE(it.italic && it.underline && !it.bold);
    // \cf2 picks green128 (0x008000) and \fs28 is 28 half-points. The trailing \par newline stays
    // in the same run because nothing resets the format.
    EXPECT_EQ(find("big\n").colour, 0x008000u);
    EXPECT_EQ(find("big\n").halfPoints, 28);
}

TEST(RichText, WritesWhatItReadsBack) {
    std::vector<RichTextRun> runs;
    RichTextRun bold;
    bold.bold = true;
    bold.halfPoints = 24;
    RichTextRun red;
    red.colour = 0xC62828;
    red.underline = true;
    // Braces, a backslash and a newline are characters RTF must escape, so the writer has to
    // encode them and the reader must undo it.
    appendRun(runs, "标题 {x}\\\n", bold);
    appendRun(runs, "正文\t", RichTextRun{});
    // A character outside the Basic Multilingual Plane, which has to survive the round trip.
    appendRun(runs, "红字 😀", red);
    appendRun(runs, "\n尾", RichTextRun{});
    std::string rtf = writeRtf(runs);
    // Seven-bit file: every character outside ASCII is a \u escape.
    for (char c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    // The reader has to rebuild the same run boundaries and attributes, not only the same text.
    EXPECT_EQ(readRtf(rtf), runs);
    // With no runs the writer still emits a document header, and reading it back yields no runs at
    // all.
    EXPECT_TRUE(writeRtf({}).starts_with("{\\rtf1"));
    EXPECT_TRUE(readRtf(writeRtf({})).empty());
}

TEST(RichText, PlainAnsiTextAndHtml) {
    // A description that is not RTF is shown as the Ansi text it is.
    std::vector<RichTextRun> runs = readRtf(A("纯文本 <b>"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "纯文本 <b>");
    RichTextRun bold;
    bold.bold = true;
    bold.colour = 0x00FF00;
    appendRun(runs, "a&\"\nb", bold);
    // Every run becomes a span whose style lists only the attributes that differ from the default,
    // colour as lowercase #rrggbb. &, ", < and > are escaped and "\n" becomes <br>. The pre-wrap
    // div keeps spaces and tabs.
    EXPECT_EQ(richTextToHtml(runs),
              "<div style=\"white-space:pre-wrap\"><span>纯文本 &lt;b&gt;</span>"
              "<span style=\"font-weight:bold;color:#00ff00;\">a&amp;&quot;<br>b</span></div>");
}

TEST(DesktopEntry, ExecLinesBecomeArgumentVectors) {
    // Only the [Desktop Entry] group counts: the comment and Exec=wrong under [Other] are ignored.
    // Name[zh_CN] is not taken over Name, and Path's \s escape becomes a space.
    std::optional<DesktopEntry> entry = parseDesktopEntry(
        "# comment\n[Other]\nExec=wrong\n[Desktop Entry]\nType=Application\nName=My Tool\nName[zh_CN]=工具\n"
        "Exec=\"/opt/my tool/run\" --title=%c \"a \\\"q\\\" \\$HOME\" %F --cfg %k 100%% x%uy\nPath=/opt\\sdir\n"
        "Terminal=true\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "My Tool");
    EXPECT_EQ(entry->path, "/opt dir");
    EXPECT_TRUE(entry->terminal);
    // Trace: the quoted program keeps its space; %c becomes Name; inside quotes \" and \$ lose
    // their backslash; %F stands alone and vanishes; %k is the given file location; %% gives "%";
    // %u inside "x%uy" is removed and leaves "xy".
    EXPECT_EQ(desktopExecArguments(*entry, "/apps/t.desktop"),
              (std::vector<std::string>{"/opt/my tool/run", "--title=My Tool", "a \"q\" $HOME", "--cfg",
                                        "/apps/t.desktop", "100%", "xy"}));
    entry->exec = "\"/broken";
    // An unterminated quote makes the Exec line unusable, so no vector is returned.
    EXPECT_FALSE(desktopExecArguments(*entry, "f"));
    entry->exec = "%U";
    // A field code alone expands to nothing, which leaves no program to run.
    EXPECT_FALSE(desktopExecArguments(*entry, "f"));
    // A file with no [Desktop Entry] group is not an entry.
    EXPECT_FALSE(parseDesktopEntry("[Desktop Action x]\nExec=y\n"));
}

TEST(PluginLaunch, PercentAndHashRules) {
    // A leading "%" becomes the run directory, backslashes become slashes, and Ansi input comes
    // back as a UTF-8 path.
    EXPECT_EQ(pluginTarget("%/UserData/PlugIns/a.sh", "/run"), fs::path("/run/UserData/PlugIns/a.sh"));
    EXPECT_EQ(pluginTarget("%\\UserData\\PlugIns\\a.sh", "/run"), fs::path("/run/UserData/PlugIns/a.sh"));
    EXPECT_EQ(pluginTarget(A("%/工具/a.sh"), "/run"), fs::path("/run/工具/a.sh"));
    // Only a leading "%" stands for the run directory.
    EXPECT_EQ(pluginTarget("/opt/100%/a.sh", "/run"), fs::path("/opt/100%/a.sh"));

    struct Case {
        const char* path;
        bool hidden;
    };
    // Hidden when "#" ends the last path component or sits just before its last dot. "a#b.sh" and
    // "x#.tar.gz" do not qualify, "#" in a directory name does not count, and an empty path is
    // shown.
    for (const Case& c : {Case{"nanme#.bat", true}, Case{"%/x/run#.sh", true}, Case{"C:\\x\\y#.bat", true},
                          Case{"tool#", true}, Case{"a#b.sh", false}, Case{"dir#/x.sh", false}, Case{"x.tar#.gz", true},
                          Case{"x#.tar.gz", false}, Case{".x#", true}, Case{"", false}})
        EXPECT_EQ(startsHidden(c.path), c.hidden) << c.path;
}

TEST(PluginLaunch, ChosenPathsInsideTheRunDirectoryAreStoredWithPercent) {
    // Run-directory paths are stored relative to "%", so the record still points to the right
    // place when the program folder moves.
    EXPECT_EQ(storedPluginPath("/opt/Quill/UserData/a.sh", "/opt/Quill"), "%/UserData/a.sh");
    // The run-directory prefix is matched in any letter case and with or without a trailing slash;
    // the rest keeps the chosen path's case.
    EXPECT_EQ(storedPluginPath("/OPT/quill/a.sh", "/opt/Quill/"), "%/a.sh");
    // The prefix must end at a separator, so a sibling folder whose name only starts with the run
    // directory's name stays absolute.
    EXPECT_EQ(storedPluginPath("/opt/Quillmere/a.sh", "/opt/Quill"), "/opt/Quillmere/a.sh");
    EXPECT_EQ(storedPluginPath("/opt/Quill", "/opt/Quill"), "/opt/Quill");
    // Paths outside the run directory are stored unchanged, as Ansi bytes.
    EXPECT_EQ(storedPluginPath("/home/u/文档/a.sh", "/srv"), A("/home/u/文档/a.sh"));
}

TEST(PluginLaunch, WhatAFileOnDiskIsStartedAs) {
    test::TempDir dir;
    // Writes the bytes and sets mode 0755 or 0644, because the plan depends on the execute bit as
    // well as the content.
    auto make = [&](const char* name, std::string_view bytes, bool executable) {
        fs::path file = dir / name;
        EXPECT_TRUE(writeFileAtomic(file, bytes).ok);
        ::chmod(file.c_str(), executable ? 0755 : 0644);
        return file;
    };
    fs::path script = make("s.sh", "#!/bin/sh\necho\n", true);
    // Executable but with no "#!" line, so the plan runs it through /bin/sh.
    fs::path bare = make("bare", "echo hi\n", true);
    fs::path text = make("notes.txt", "#!/bin/sh\n", false);
    fs::path desktop = make("t.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=prog --flag %f\n", false);
    fs::path link = make("l.desktop", "[Desktop Entry]\nType=Link\nURL=http://x\n", false);
    fs::path binary = dir / "bin";
    // A copy of a real executable gives a binary file with no script header.
    fs::copy_file("/bin/true", binary);

    using Kind = LaunchPlan::Kind;
    struct Case {
        fs::path target;
        bool hidden;
        Kind kind;
        std::vector<std::string> arguments;
        bool inTerminal;
    };
    // A bare name that exists nowhere on disk is still started, with that name as its only
    // argument. The desktop entry's %f has no file to fill it and is dropped.
    const std::vector<Case> cases = {
        {script, false, Kind::Start, {script.string()}, true},  // a script shown gets a terminal
        {script, true, Kind::Start, {script.string()}, false},
        {bare, true, Kind::Start, {"/bin/sh", bare.string()}, false},
        {binary, false, Kind::Start, {binary.string()}, false},
        {text, false, Kind::Open, {}, false},  // no execute bit: its associated program
        {dir.path(), false, Kind::Open, {}, false},
        {desktop, false, Kind::Start, {"prog", "--flag"}, false},
        {link, false, Kind::Open, {}, false},
        {"gnome-calculator", false, Kind::Start, {"gnome-calculator"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        LaunchPlan plan = planProgramStart(c.target, c.hidden);
        EXPECT_EQ(plan.kind, c.kind);
        // An Open plan hands the unchanged location to the platform, so only that field is
        // checked.
        if (c.kind == Kind::Open) {
            EXPECT_EQ(plan.location, c.target);
            continue;
        }
        EXPECT_EQ(plan.command.arguments, c.arguments);
        EXPECT_EQ(plan.command.hidden, c.hidden);
        EXPECT_EQ(plan.command.inTerminal, c.inTerminal);
    }
    // A started file runs with its own folder as the working directory.
    EXPECT_EQ(planProgramStart(script, false).command.workingDirectory, dir.path());
}

}  // namespace
}  // namespace qm
