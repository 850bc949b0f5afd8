#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "extensions/InMemoryExchangeHost.h"
#include "extensions/PluginExchange.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"
#include "support/DataHome.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;

std::string A(std::string_view utf8) {
    return utf8ToAnsi(utf8);
}
std::string utf16le(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Utf16Le, 936, 936, {}).bytes;
}
std::string utf16be(std::string_view utf8) {
    return TextCodec::convert(utf8, TextEncoding::Utf8, TextEncoding::Utf16Be, 936, 936, {}).bytes;
}

std::optional<std::string> fileText(const fs::path& path) {
    std::string bytes;
    if (!readFile(path, bytes)) return std::nullopt;
    return bytes;
}

ino_t inodeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class PluginExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = SettingsStore::withDefaults();
        settings.setFlag(K::PluginExchange, true);
        host.onTextChanged = [this] { exchange.textChanged(); };
    }
    void TearDown() override { exchange.waitForWrites(); }

    fs::path fas() const { return DataRoot::userPath("fas"); }
    fs::path fas(std::string_view name) const { return fas() / std::string(name); }
    void request(std::string_view name, std::string_view bytes = {}) {
        fs::create_directories(fas());
        ASSERT_TRUE(writeFileAtomic(fas(name), bytes).ok);
    }
    // Enough ticks for a put request: seen once, then unchanged.
    void serve() {
        exchange.tick();
        exchange.tick();
        exchange.waitForWrites();
    }
    std::optional<std::string> answer(std::string_view name) const { return fileText(fas(name)); }

    // "甲乙丙abc" with "乙丙" selected, from a UTF-8 file with a mark.
    fs::path openSampleDocument() {
        fs::path file = home / "文档.txt";
        EXPECT_TRUE(writeFileAtomic(file, "\xEF\xBB\xBF" + std::string("甲乙丙abc")).ok);
        host.load("甲乙丙abc", file, TextEncoding::Utf8);
        host.select(3, 9);
        return file;
    }

    test::DataHome home;
    SettingsStore settings;
    test::InMemoryExchangeHost host;
    PluginExchange exchange{host, settings};
};

struct RequestCase {
    const char* label;
    std::string request;
    std::string content;
    std::string answerName;
    std::optional<std::string> answer;  // nothing: no answer file
    std::string textAfter;              // UTF-8
    std::function<void(test::InMemoryExchangeHost&, const fs::path& home)> check = {};
};

TEST_F(PluginExchangeTest, EveryRequestOfTheTableActsAndAnswers) {
    const fs::path saveAsTarget = home / "另存.txt";
    const std::vector<RequestCase> cases = {
        {"path", "get_txtname.fas", "", "txtname.txt", A((home / "文档.txt").string()), "甲乙丙abc"},
        {"text", "get_txt.fas", "", "txt.txt", A("甲乙丙abc"), "甲乙丙abc"},
        {"selection", "get_atxt.fas", "", "atxt.txt", A("乙丙"), "甲乙丙abc"},
        {"encoding", "get_code.fas", "", "code.txt", "1", "甲乙丙abc"},
        {"code page", "get_codepage.fas", "", "codepage.txt", "936", "甲乙丙abc"},
        {"file copy, byte for byte", "get_otxt.fas", "", "otxt.txt", "\xEF\xBB\xBF" + std::string("甲乙丙abc"),
         "甲乙丙abc"},
        {"whole text from Ansi", "put_txt.fas", A("新文本"), "put_txt.end", A("新文本"), "新文本"},
        {"selection from UTF-8 with mark", "put_atxt.fas", "\xEF\xBB\xBF" + std::string("丁"), "put_atxt.end", A("丁"),
         "甲丁abc"},
        {"save encoding", "put_code.fas", "2 Unicode", "put_code.end", "", "甲乙丙abc",
         [](auto& host, auto&) { EXPECT_EQ(host.saveEncoding(), 2); }},
        {"in front, from UTF-16LE", "put_a.fas", utf16le("前"), "put_a.end", A("前"), "前甲乙丙abc"},
        {"after, from UTF-16BE", "put_z.fas", utf16be("后"), "put_z.end", A("后"), "甲乙丙abc后"},
        {"copy", "Ex_copy.fas", "ignored", "Ex_copy.end", "", "甲乙丙abc",
         [](auto& host, auto&) { EXPECT_EQ(host.clipboard, "乙丙"); }},
        {"paste", "Ex_put.fas", "", "Ex_put.end", "", "甲剪abc", nullptr},
        {"select all", "Ex_all.fas", "", "Ex_all.end", "", "甲乙丙abc",
         [](auto& host, auto&) {
             EXPECT_EQ(host.selectionStart(), 0u);
             EXPECT_EQ(host.selectionEnd(), host.text().size());
         }},
        {"save in the bar's encoding", "Ex_save.fas", "", "Ex_save.end", "", "甲乙丙abc",
         [](auto&, const fs::path& home) {
             EXPECT_EQ(fileText(home / "文档.txt"), "\xEF\xBB\xBF" + std::string("甲乙丙abc"));
         }},
        {"save as", "Ex_savesa.fas", "", "Ex_savesa.end", "", "甲乙丙abc",
         [saveAsTarget](auto& host, auto&) {
             EXPECT_EQ(fileText(saveAsTarget), "\xEF\xBB\xBF" + std::string("甲乙丙abc"));
             EXPECT_EQ(host.documentPath(), saveAsTarget);
         }},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(fas());
        openSampleDocument();
        host.clipboard = "剪";
        host.saveDialog.answer(saveAsTarget);
        if (c.request == "Ex_save.fas") {
            ASSERT_TRUE(writeFileAtomic(home / "文档.txt", "old").ok);
        }
        request(c.request, c.content);
        serve();
        EXPECT_FALSE(fs::exists(fas(c.request)));
        EXPECT_EQ(answer(c.answerName), c.answer);
        EXPECT_EQ(host.text(), c.textAfter);
        if (c.check) c.check(host, home.path());
        while (host.saveDialog.unusedAnswers() > 0) host.saveDialog.saveFile("", "");
    }
}

TEST_F(PluginExchangeTest, RequestsWithNothingToWorkOnStillReleaseTheClient) {
    host.barExists = false;
    host.load("", {}, TextEncoding::Utf16Be);
    for (const char* name :
         {"get_txtname.fas", "get_atxt.fas", "get_otxt.fas", "put_code.fas", "Ex_copy.fas", "Ex_savesa.fas"})
        request(name, "1");
    serve();
    EXPECT_EQ(answer("txtname.txt"), "");
    EXPECT_EQ(answer("atxt.txt"), "");
    EXPECT_EQ(answer("put_code.end"), "");
    EXPECT_EQ(host.saveEncoding(), 3);  // no bar: nothing chosen
    EXPECT_EQ(answer("Ex_copy.end"), "");
    EXPECT_EQ(host.clipboard, "");
    EXPECT_EQ(answer("Ex_savesa.end"), "");  // the dialog was cancelled
    // The one request without an answer: there is no file to copy.
    EXPECT_FALSE(fs::exists(fas("otxt.txt")));
    EXPECT_FALSE(fs::exists(fas("get_otxt.fas")));
    // A path whose file has gone is no file either.
    host.load("x", home / "gone.txt");
    request("get_otxt.fas");
    serve();
    EXPECT_FALSE(fs::exists(fas("otxt.txt")));
}

TEST_F(PluginExchangeTest, RequestsPresentAtOneTickAreServedInTableOrder) {
    openSampleDocument();
    host.saveDialog.answer(home / "b.txt");
    for (const char* name : {"Ex_savesa.fas", "Ex_save.fas", "Ex_all.fas", "Ex_put.fas", "Ex_copy.fas", "get_atxt.fas",
                             "get_txt.fas", "get_code.fas"})
        request(name);
    exchange.tick();
    exchange.waitForWrites();
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"wholeText", "selectedText", "copy", "paste", "selectAll", "save", "saveAs"}));
    // The selection was read before "select all" changed it.
    EXPECT_EQ(answer("atxt.txt"), A("乙丙"));
    for (const char* name :
         {"txt.txt", "code.txt", "Ex_copy.end", "Ex_put.end", "Ex_all.end", "Ex_save.end", "Ex_savesa.end"})
        EXPECT_TRUE(fs::exists(fas(name))) << name;
}

TEST_F(PluginExchangeTest, PutInFrontAndAfterTogetherPutTheFrontFirst) {
    host.load("正文");
    // (Alone, the GBK bytes of 头 or 尾 happen to be valid UTF-8 and would be read so.)
    request("put_z.fas", A("尾部"));
    request("put_a.fas", A("头部"));
    serve();
    EXPECT_EQ(host.text(), "头部正文尾部");
    EXPECT_EQ(answer("put_a.end"), A("头部"));
    EXPECT_EQ(answer("put_z.end"), A("尾部"));
}

TEST_F(PluginExchangeTest, AGetBesideAPutSeesTheTextBeforeThePut) {
    host.load("旧");
    request("get_txt.fas");
    request("put_txt.fas", A("新"));
    serve();
    EXPECT_EQ(answer("txt.txt"), A("旧"));
    EXPECT_EQ(host.text(), "新");
}

TEST_F(PluginExchangeTest, AFileCopyShowsTheFileAsItWasWhenRequested) {
    fs::path file = openSampleDocument();
    host.load("改过的", file, TextEncoding::Ansi);
    // get_otxt comes before Ex_save in the table: the copy is the old file
    // even though the save replaces it before the copy is written.
    request("get_otxt.fas");
    request("Ex_save.fas");
    serve();
    EXPECT_EQ(answer("otxt.txt"), "\xEF\xBB\xBF" + std::string("甲乙丙abc"));
    EXPECT_EQ(fileText(file), A("改过的"));
}

TEST_F(PluginExchangeTest, APutRequestIsServedOnlyOnceItStopsChanging) {
    host.load("原文");
    request("put_txt.fas", A("第一段"));
    exchange.tick();
    EXPECT_EQ(host.text(), "原文");
    ASSERT_TRUE(appendFile(fas("put_txt.fas"), A("第二段")));
    exchange.tick();
    EXPECT_EQ(host.text(), "原文");
    EXPECT_TRUE(fs::exists(fas("put_txt.fas")));
    // Rewritten whole under the same name and size: a new file, seen afresh.
    request("put_txt.fas", A("第三段第四段"));
    exchange.tick();
    EXPECT_EQ(host.text(), "原文");
    exchange.tick();
    exchange.waitForWrites();
    EXPECT_EQ(host.text(), "第三段第四段");
    EXPECT_EQ(answer("put_txt.end"), A("第三段第四段"));
    EXPECT_FALSE(fs::exists(fas("put_txt.fas")));
}

TEST_F(PluginExchangeTest, TheSwitchKeepsRequestsAndMarkersWaiting) {
    settings.setFlag(K::PluginExchange, false);
    host.load("文");
    request("get_txt.fas");
    request("put_z.fas", "!");
    for (int i = 0; i < 3; ++i) exchange.tick();
    exchange.writeMarker(ExchangeMarker::New);
    host.setWholeTextUtf8("文字");
    exchange.waitForWrites();
    EXPECT_TRUE(fs::exists(fas("get_txt.fas")));
    EXPECT_FALSE(fs::exists(fas("txt.txt")));
    EXPECT_FALSE(fs::exists(fas("new.end")));
    EXPECT_FALSE(fs::exists(fas("do.end")));

    // Switched on: the get is answered at the first tick, the put (already
    // complete) at the next.
    settings.setFlag(K::PluginExchange, true);
    exchange.tick();
    exchange.waitForWrites();
    EXPECT_EQ(answer("txt.txt"), A("文字"));
    EXPECT_TRUE(fs::exists(fas("put_z.fas")));
    exchange.tick();
    exchange.waitForWrites();
    EXPECT_EQ(host.text(), "文字!");
}

TEST_F(PluginExchangeTest, MarkersAreEmptyAndRewrittenEveryTime) {
    exchange.writeMarker(std::string_view("open.end"));  // as the document session reports it
    exchange.writeMarker(std::string_view("saved.end"));
    exchange.writeMarker(ExchangeMarker::New);
    exchange.programEnding();
    EXPECT_FALSE(fs::exists(fas("saved.end")));
    for (const char* name : {"open.end", "new.end", "exit.end"}) EXPECT_EQ(answer(name), "") << name;

    host.setWholeTextUtf8("a");
    exchange.waitForWrites();
    ASSERT_EQ(answer("do.end"), "");
    ino_t first = inodeOf(fas("do.end"));
    host.setWholeTextUtf8("b");  // the client has not removed the first one
    exchange.waitForWrites();
    EXPECT_EQ(answer("do.end"), "");
    EXPECT_NE(inodeOf(fas("do.end")), first);
}

TEST_F(PluginExchangeTest, TheFolderIsPrivateToTheUser) {
    exchange.tick();
    struct stat st {};
    ASSERT_EQ(::lstat(fas().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_EQ(::chmod(fas().c_str(), 0777), 0);
    host.load("x");
    request("get_txt.fas");
    exchange.tick();
    exchange.waitForWrites();
    ASSERT_EQ(::lstat(fas().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 022, 0u);
    EXPECT_EQ(answer("txt.txt"), "x");
}

TEST_F(PluginExchangeTest, LinksPlantedInTheFolderAreNeverFollowed) {
    host.load("机密");
    fs::create_directories(fas());
    fs::path victim = home / "victim.txt";
    fs::path secret = home / "secret.txt";
    ASSERT_TRUE(writeFileAtomic(victim, "keep").ok);
    ASSERT_TRUE(writeFileAtomic(secret, "secret").ok);
    // Answers and markers under a link's name replace the link.
    fs::create_symlink(victim, fas("txt.txt"));
    fs::create_symlink(victim, fas("do.end"));
    request("get_txt.fas");
    serve();
    host.setWholeTextUtf8("改");
    exchange.waitForWrites();
    EXPECT_EQ(fileText(victim), "keep");
    EXPECT_FALSE(fs::is_symlink(fas("txt.txt")));
    EXPECT_EQ(answer("txt.txt"), A("机密"));
    EXPECT_FALSE(fs::is_symlink(fas("do.end")));

    // A link under a request's name is no request: never read, left alone.
    fs::create_symlink(secret, fas("put_txt.fas"));
    fs::create_symlink(secret, fas("get_atxt.fas"));
    serve();
    EXPECT_EQ(host.text(), "改");
    EXPECT_FALSE(fs::exists(fas("put_txt.end")));
    EXPECT_FALSE(fs::exists(fas("atxt.txt")));
    EXPECT_TRUE(fs::is_symlink(fas("put_txt.fas")));
}

TEST_F(PluginExchangeTest, AFolderThatIsALinkIsNotUsed) {
    fs::path elsewhere = home / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(DataRoot::userData());
    fs::create_directory_symlink(elsewhere, fas());
    ASSERT_TRUE(writeFileAtomic(elsewhere / "get_txt.fas", "").ok);
    host.load("x");
    serve();
    exchange.writeMarker(ExchangeMarker::New);
    exchange.waitForWrites();
    EXPECT_TRUE(fs::exists(elsewhere / "get_txt.fas"));
    EXPECT_FALSE(fs::exists(elsewhere / "txt.txt"));
    EXPECT_FALSE(fs::exists(elsewhere / "new.end"));
}

// A save-as dialog runs its own event loop, in which the timer keeps firing.
class NestedLoopHost : public test::InMemoryExchangeHost {
public:
    std::function<void()> duringDialog;
    bool saveAs() override {
        if (duringDialog) duringDialog();
        return InMemoryExchangeHost::saveAs();
    }
};

TEST(PluginExchangeNesting, ATickInsideARequestServesNothing) {
    test::DataHome home;
    SettingsStore settings = SettingsStore::withDefaults();
    settings.setFlag(K::PluginExchange, true);
    NestedLoopHost host;
    PluginExchange exchange(host, settings);
    int nested = 0;
    host.duringDialog = [&] {
        ++nested;
        exchange.tick();
        exchange.tick();
    };
    fs::create_directories(DataRoot::userPath("fas"));
    ASSERT_TRUE(writeFileAtomic(DataRoot::userPath("fas/Ex_savesa.fas"), "").ok);
    exchange.tick();
    exchange.waitForWrites();
    EXPECT_EQ(nested, 1);
    EXPECT_TRUE(fs::exists(DataRoot::userPath("fas/Ex_savesa.end")));
    EXPECT_FALSE(fs::exists(DataRoot::userPath("fas/Ex_savesa.fas")));
}

// The exchange's files keep their ANSI form where it holds the text; no
// character is dropped on either way, whatever "[编码策略]" says.
TEST(PluginExchangeDecoding, PutTextKeepsEveryCharacterAndAnswersSayWhenAnsiCannotHoldThem) {
    SettingsStore settings = SettingsStore::withDefaults();
    const std::string lossyUtf8 =
        "a\xF0\x9F\x98\x80"
        "b\xED\x95\x9C"
        "c";
    for (int strategy : {0, 1, 2})
        for (bool conservative : {false, true}) {
            settings.setFlag(K::ConservativeCodec, conservative);
            settings.setInteger(K::EncodingStrategy, strategy);
            EXPECT_EQ(PluginExchange::decodePutRequest("\xEF\xBB\xBF" + lossyUtf8, settings), lossyUtf8)
                << strategy << conservative;
            // The answer says its encoding by the mark instead of dropping 😀 and 한.
            EXPECT_EQ(PluginExchange::encodeAnswer(lossyUtf8, settings), "\xEF\xBB\xBF" + lossyUtf8);
        }
    // Text ANSI holds is answered in ANSI bytes, as clients have always read it.
    EXPECT_EQ(PluginExchange::encodeAnswer("中a", settings),
              "\xD6\xD0"
              "a");
    // Without a mark: GBK bytes are Ansi; valid UTF-8 is UTF-8 unless the
    // user keeps to the mark-only rule.
    EXPECT_EQ(PluginExchange::decodePutRequest("\xBC\xD7", settings), "甲");
    EXPECT_EQ(PluginExchange::decodePutRequest("\xE4\xB8\xAD", settings), "中");
    EXPECT_NE(PluginExchange::decodePutRequest("\xE4\xB8\xAD", settings, DetectRule::MarkOnly), "中");
    // Ansi is the code page of the settings.
    settings.setInteger(K::AnsiCodePage, 10002);  // BIG5
    EXPECT_EQ(PluginExchange::decodePutRequest("\xA4\xA4", settings), "中");
    EXPECT_EQ(PluginExchange::encodeAnswer("中", settings), "\xA4\xA4");
    EXPECT_EQ(PluginExchange::decodePutRequest("", settings), "");
}

// A request is gone before its action runs: an editor killed inside the
// save-as dialog finds nothing to replay at its next start.
TEST_F(PluginExchangeTest, RequestsAreRemovedBeforeTheyAreActedOn) {
    openSampleDocument();
    for (const char* name : {"Ex_save.fas", "Ex_savesa.fas"}) {
        SCOPED_TRACE(name);
        bool presentWhileSaving = true;
        host.whileSaving = [&] { presentWhileSaving = fs::exists(fas(name)); };
        request(name);
        serve();
        EXPECT_FALSE(presentWhileSaving);
    }
    bool putPresent = true;
    host.onTextChanged = [&] {
        putPresent = fs::exists(fas("put_txt.fas"));
        exchange.textChanged();
    };
    request("put_txt.fas", A("新"));
    serve();
    EXPECT_FALSE(putPresent);
    EXPECT_EQ(host.wholeTextUtf8(), "新");
}

// get_txtname answers a path GBK cannot hold in its reversible form, never
// with the characters dropped.
TEST_F(PluginExchangeTest, PathsGbkLacksAreAnsweredReversibly) {
    const fs::path file = home / "한국어 😀.txt";
    host.load("x", file, TextEncoding::Utf8);
    request("get_txtname.fas");
    serve();
    const std::optional<std::string> name = answer("txtname.txt");
    ASSERT_TRUE(name);
    EXPECT_EQ(pathFromAnsiText(*name), file);
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// Get and put with a text GBK cannot hold: nothing is dropped either way;
// a text GBK holds keeps the ANSI bytes clients have always read.
TEST_F(PluginExchangeTest, GetAndPutKeepEveryCharacter) {
    const std::string unicodeText = "a😀한𠀀é\u00a0\u2028中\r\nx\ry\n";
    const std::string gbkText = "青篁笺，中文abc\r\n";
    for (const std::string& t : {unicodeText, gbkText}) {
        SCOPED_TRACE(t);
        const std::string onFile = t == gbkText ? A(t) : "\xEF\xBB\xBF" + t;
        fs::remove_all(fas());
        host.load("<" + t + ">");
        host.select(1, t.size() + 1);
        request("get_txt.fas");
        request("get_atxt.fas");
        serve();
        EXPECT_EQ(answer("txt.txt"), PluginExchange::encodeAnswer("<" + t + ">", settings));
        EXPECT_EQ(answer("atxt.txt"), onFile);

        host.load("");
        request("put_txt.fas", onFile);
        serve();
        EXPECT_EQ(host.text(), t);
        EXPECT_EQ(answer("put_txt.end"), onFile);
        request("put_z.fas", onFile);
        serve();
        EXPECT_EQ(host.text(), t + t);
    }
}

}  // namespace
}  // namespace qm
