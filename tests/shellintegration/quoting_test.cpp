// Quoting by each format's rules, checked by reading the quoted text back
// the way the consumer does: the desktop-entry parser for Exec lines, a real
// /bin/sh for shell words.

#include "shellintegration/Quoting.h"

#include <gtest/gtest.h>

#include "base/FileIO.h"
#include "extensions/DesktopEntry.h"
#include "shellintegration/MimeGlobs.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace qm {
namespace {

// The paths hold spaces, both quote kinds, $, a backtick, a backslash, %, shell metacharacters, a
// tab and non-ASCII text.
const std::vector<std::string> kAwkwardPaths = {
    "/usr/bin/quillmere",          "/opt/my programs/quillmere",       "/home/a\"b/it's here/编辑器",
    "/tmp/$HOME/`id`/back\\slash", "/tmp/100%/a;b|c&d<e>f*g?h#i(j)~k", "/tmp/tab\there",
};

TEST(DesktopExecQuoting, KnownForms) {
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/usr/bin/quillmere", "/usr/bin/quillmere"},
        {"/a b", "\"/a b\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$b", "\"/a\\$b\""},
        {"/a\\b", "\"/a\\\\b\""},
        {"/50%", "/50%%"},
        {"/编辑器", "/编辑器"},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(desktopExecArgument(c.argument), c.quoted) << c.argument;
    // The string-value escaping on top doubles each backslash.
    EXPECT_EQ(desktopStringValue(desktopExecArgument("/a\"b")), "\"/a\\\\\"b\"");
}

TEST(DesktopExecQuoting, ParsesBackToOneArgument) {
    for (const std::string& path : kAwkwardPaths) {
        // The line is quoted, escaped, parsed and expanded with no files; %f adds nothing, so
        // exactly the path and "code:1." must come back.
        std::string entryText = "[Desktop Entry]\nType=Application\nName=x\nExec=" +
                                desktopStringValue(desktopExecLine({path, "code:1."}, "%f")) + "\n";
        auto entry = parseDesktopEntry(entryText);
        ASSERT_TRUE(entry) << path;
        auto arguments = desktopExecArguments(*entry, "/x.desktop");
        ASSERT_TRUE(arguments) << entryText;
        EXPECT_EQ(*arguments, (std::vector<std::string>{path, "code:1."})) << entryText;
    }
}

TEST(ShellQuoting, ShellReadsBackTheSameWord) {
    test::TempDir dir;
    for (const std::string& text : kAwkwardPaths) {
        const std::string out = (dir / "out").string();
        // printf %s prints the word with no newline, so the output is compared byte for byte.
        pid_t pid = test::spawn({"/bin/sh", "-c", "printf %s " + shellSingleQuoted(text)}, {}, out);
        ASSERT_EQ(test::waitFor(pid), 0);
        std::string bytes;
        ASSERT_TRUE(readFile(out, bytes));
        EXPECT_EQ(bytes, text);
    }
}

TEST(XmlQuoting, EscapesMarkup) {
    EXPECT_EQ(xmlEscaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
}

TEST(MimeGlobs, ExtensionLookup) {
    MimeGlobs globs;
    // The list mixes a case-sensitive *.C with its cs flag, differing weights, a duplicate at
    // equal weight, a bracket pattern and two malformed lines.
    globs.addList(
        "# comment\n50:text/plain:*.txt\n50:text/x-c:*.C:cs\n50:text/x-csrc:*.c\n"
        "80:text/x-heavy:*.hv\n40:text/x-light:*.hv\n50:text/x-first:*.dup\n50:text/x-second:*.dup\n"
        "50:text/x-any:*.[ab]\nbroken line\nx:text/x-bad:*.bad\n");
    struct Case {
        const char* extension;
        const char* type;
    } cases[] = {
        {"txt", "text/plain"},   {"TXT", "text/plain"}, {"C", "text/x-c"}, {"c", "text/x-csrc"}, {"hv", "text/x-heavy"},
        {"dup", "text/x-first"}, {"[ab]", ""},          {"bad", ""},       {"zip", ""},          {"", ""},
    };
    // TXT matches *.txt ignoring case, while C hits the case-sensitive *.C before *.c. The
    // weight-80 hv beats the weight-40 one, and equal weights keep the first listed. "[ab]" is a
    // pattern, not a literal extension; the line with weight "x" is skipped.
    for (const Case& c : cases) EXPECT_EQ(globs.typeOfExtension(c.extension), c.type) << c.extension;
}

}  // namespace
}  // namespace qm
