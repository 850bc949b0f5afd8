// The start-up loop: the arguments, then the lines of start.txt, each
// through the interpreter; error messages unless quiet; "/end" stopping the
// run; and what a list of commands needs from the desktop.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandFiles.h"
#include "RecordingCommandHost.h"
#include "app/CommandInterpreter.h"
#include "app/StartCommands.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

using test::contentOf;

class StartCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(DataRoot::userData()); }
    void writeStartFile(std::string_view ansi) {
        ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("start.txt"), ansi).ok);
    }
    std::string file(const std::string& name, std::string_view bytes) {
        EXPECT_TRUE(writeFileAtomic(dir / name, bytes).ok);
        return (dir / name).string();
    }
    StartRun runAll(const std::vector<std::string>& arguments) {
        return runStartCommands(startCommands(arguments), interpreter, messages, endMessages);
    }
    std::vector<std::string> messageTexts(const ScriptedPrompt& prompt) const {
        std::vector<std::string> texts;
        for (const auto& asked : prompt.asked()) {
            EXPECT_EQ(asked.title, ansiLiteral("命令行执行错误"));
            texts.push_back(asked.text);
        }
        return texts;
    }

    test::DataHome dir;
    SettingsStore settings = SettingsStore::withDefaults();
    test::RecordingCommandHost host;
    CommandInterpreter interpreter{settings, host};
    ScriptedPrompt messages;
    ScriptedPrompt endMessages;
};

TEST_F(StartCommandsTest, ArgumentsFirstThenStartFileLinesInOrder) {
    const std::string a = file("a.txt", "AAA");
    const std::string b = file("b.txt", "b");
    const std::string c = file("c.txt", "c");
    // Each command leaves its mark on the clipboard or a file, so the order shows.
    writeStartFile(utf8ToAnsi("paed:" + b + "\r\ncode:9." + c + "\r\ncopp:" + c + "\r\nbmu8:" + c));
    host.clipboard = "start";

    const StartRun run = runAll({"copy:" + a, "/not/a/command.txt"});

    EXPECT_FALSE(run.ended);
    EXPECT_EQ(contentOf(b), "bAAA");  // copy (argument) ran before paed (line 1)
    EXPECT_EQ(messageTexts(messages), (std::vector<std::string>{ansiLiteral("错误代码:") + "404"}));  // line 2
    EXPECT_EQ(host.clipboard, "AAAc");  // line 3 still ran after the failure
    EXPECT_EQ(contentOf(c),
              "\xEF\xBB\xBF"
              "c");  // line 4 after line 3
    EXPECT_TRUE(endMessages.asked().empty());
}

TEST_F(StartCommandsTest, QuietSuppressesMessagesUntilToggledBack) {
    const std::string c = file("c.txt", "c");
    writeStartFile("ne\r\ncode:9." + c + "\r\nLOOKSKY\r\ncode:8." + c);
    runAll({});
    EXPECT_EQ(messageTexts(messages), (std::vector<std::string>{ansiLiteral("错误代码:") + "404"}));
}

TEST_F(StartCommandsTest, StartFileLinesAreAnsiAndSplitAtCrLf) {
    writeStartFile("copy:\xD6\xD0.txt\r\nne\r\n\r\nexit");
    std::vector<std::string> commands = startCommands({"x"});
    EXPECT_EQ(commands, (std::vector<std::string>{"x", "copy:中.txt", "ne", "", "exit"}));
    // Without a start.txt the arguments stay alone.
    fs::remove(DataRoot::userPath("start.txt"));
    EXPECT_EQ(startCommands({"x"}), (std::vector<std::string>{"x"}));
}

TEST_F(StartCommandsTest, EndStopsTheRunAndAFailureEndsWithCode1) {
    const std::string c = file("c.txt", "c");
    writeStartFile("bmu8:" + c + "/end\r\nbmun:" + c);
    StartRun run = runAll({});
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(contentOf(c),
              "\xEF\xBB\xBF"
              "c");  // the line after "/end" never ran

    // A failed write with "/end": no window message, a terminal line and exit code 1.
    CommandInterpreter again(settings, host);
    run = runStartCommands({"bmu8:" + (dir / "none" / "x.txt").string() + "/end", "bmun:" + c}, again, messages,
                           endMessages);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(messages.asked().empty());
    EXPECT_EQ(messageTexts(endMessages), (std::vector<std::string>{ansiLiteral("错误代码:") + "404"}));
    EXPECT_EQ(contentOf(c),
              "\xEF\xBB\xBF"
              "c");

    // Quiet: still exit code 1, no words.
    CommandInterpreter quiet(settings, host);
    run = runStartCommands({"nebmu8:" + (dir / "none" / "x.txt").string() + "/end"}, quiet, messages, endMessages);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(endMessages.asked().size(), 1u);
}

TEST_F(StartCommandsTest, ExitWordEndsBeforeLaterCommands) {
    const std::string c = file("c.txt", "c");
    const StartRun run = runAll({"Exit", "bmu8:" + c});
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(contentOf(c), "c");
}

TEST(StartPlanTest, DisplayNeededUpToTheCommandThatEnds) {
    using L = std::vector<std::string>;
    struct Case {
        L commands;
        DisplayNeed need;
    };
    const Case cases[] = {
        {{"code:1.a.txt/end"}, DisplayNeed::None},
        {{"ne", "NEcode:1.a.txt/end", "copy:b/end"}, DisplayNeed::None},  // ends before the clipboard
        {{"exit"}, DisplayNeed::None},
        {{"frob:x/end"}, DisplayNeed::None},
        {{"copy:a.txt/end"}, DisplayNeed::Clipboard},
        {{"past:a.txt", "code:1.a.txt/end"}, DisplayNeed::Clipboard},
        {{"PARW:a.txt/end"}, DisplayNeed::Clipboard},
        {{"what:a.txt/end"}, DisplayNeed::Windows},
        {{"open:a.txt/end"}, DisplayNeed::Windows},
        {{"start:set/end"}, DisplayNeed::Windows},
        {{"id:1005/end"}, DisplayNeed::Windows},   // "id" does not end: the window follows
        {{"code:1.a.txt"}, DisplayNeed::Windows},  // nothing ends: the window is shown
        {{"code:1.a.txt/END"}, DisplayNeed::Windows},
        {{"/tmp/a:b.txt"}, DisplayNeed::Windows},
        {{}, DisplayNeed::Windows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands.empty() ? std::string("(none)") : c.commands.front());
        EXPECT_EQ(displayNeededFor(c.commands), c.need);
    }
}

TEST(StartPlanTest, FirstActivationFileIsAFirstArgumentThatIsNoCommand) {
    const fs::path here = fs::current_path();
    EXPECT_EQ(firstActivationFile({"/tmp/a.txt"}), fs::path("/tmp/a.txt"));
    EXPECT_EQ(firstActivationFile({"/tmp/x/../a:b.txt", "copy:q"}), fs::path("/tmp/a:b.txt"));
    EXPECT_EQ(firstActivationFile({"code:1./tmp/a.txt/end"}), std::nullopt);
    // A relative name is taken from the folder the program was started in.
    EXPECT_EQ(firstActivationFile({"relative.txt"}), here / "relative.txt");
    EXPECT_EQ(firstActivationFile({"sub/../笔记.txt", "open:x"}), here / "笔记.txt");
    EXPECT_EQ(firstActivationFile({"copy:relative.txt"}), std::nullopt);
    EXPECT_EQ(firstActivationFile({"exit"}), std::nullopt);
    EXPECT_EQ(firstActivationFile({"ne"}), std::nullopt);
    EXPECT_EQ(firstActivationFile({"", "/tmp/a.txt"}), std::nullopt);
    EXPECT_EQ(firstActivationFile({}), std::nullopt);
}

}  // namespace
}  // namespace qm
