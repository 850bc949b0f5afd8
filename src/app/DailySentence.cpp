/*
 * Builds the start-up text. texts() splits the built-in list once and keeps it converted to Ansi.
 * textFor picks one entry with the given random source, lets a row matching the month and day
 * replace it, and appends the closing line. show converts that Ansi text back to UTF-8 for the
 * editor and marks the document saved; clockSeededRandom supplies the clock-seeded random source.
 */
#include "app/DailySentence.h"

#include <chrono>
#include <memory>
#include <random>
#include <string_view>

#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"

namespace qm {
namespace {

// Kept as one text split at "<>", so the list reads like the file it came from.
constexpr std::string_view kTexts =
    "读书不觉已春深，一寸光阴一寸金。<>"
    "今天也要记得多喝水。<>"
    "写下来的想法，才不会悄悄溜走。<>"
    "慢慢来，比较快。<>"
    "先完成，再完美。<>"
    "保存是个好习惯，Ctrl+S 按一下吧。<>"
    "每天进步一点点。<>"
    "窗外的天气怎么样？抬头看一眼吧。<>"
    "好记性不如烂笔头。<>"
    "千里之行，始于足下。<>"
    "不积跬步，无以至千里。<>"
    "坐久了，起来走走。<>"
    "今天的事，今天做完。<>"
    "把复杂的事情写简单，是一种本事。<>"
    "学而不思则罔，思而不学则殆。<>"
    "别忘了给眼睛放个假。<>"
    "一段好文字，值得反复修改。<>"
    "温故而知新，可以为师矣。<>"
    "灵感来了就记下，别等。<>"
    "工欲善其事，必先利其器。<>"
    "今天有没有对身边的人说声谢谢？<>"
    "纸上得来终觉浅，绝知此事要躬行。<>"
    "深呼吸，然后开始写吧。<>"
    "计划赶不上变化，但还是要有计划。<>"
    "书山有路勤为径。<>"
    "把今天最重要的一件事写在第一行。<>"
    "简单的事情重复做，就是不简单。<>"
    "三人行，必有我师焉。<>"
    "错别字也是文字的一部分，改掉它就好。<>"
    "有空给家里打个电话吧。<>"
    "行百里者半九十。<>"
    "写不下去的时候，就先写一句。<>"
    "知之为知之，不知为不知，是知也。<>"
    "累了就休息，文档不会跑掉。<>"
    "少壮不努力，老大徒伤悲。<>"
    "清单写好了，事情就做了一半。<>"
    "今天的你，比昨天多知道了一点。<>"
    "宝剑锋从磨砺出，梅花香自苦寒来。<>"
    "别让收藏夹变成遗忘夹。<>"
    "敏而好学，不耻下问。<>"
    "文字是思想的影子。<>"
    "早睡早起身体好。<>"
    "路漫漫其修远兮，吾将上下而求索。<>"
    "给文件起个好名字，将来会感谢自己。<>"
    "己所不欲，勿施于人。<>"
    "一杯茶，一段字，一个安静的下午。<>"
    "少则得，多则惑。<>"
    "记得备份重要的文件。<>"
    "世上无难事，只怕有心人。<>"
    "今天也辛苦了。<>"
    "积土成山，风雨兴焉。<>"
    "打开一页白纸，就是打开一种可能。";

// A text for one date; month and day are compared with the LocalDate fields as given, with no
// year.
struct DatedText {
    int month;
    int day;
    const char* text;
};

// Tested in this order; a later row wins.
constexpr DatedText kDatedTexts[] = {
    {4, 22, "4月22日 纪念一下！^_^"},
    {4, 1, "本软件其实一直在记录你的隐私，如果不想让我把你的隐私发网上去的话，快把这台电脑上浇255毫升的水。"},
    {1, 1, "新年快乐！"},
    {11, 11, "根据本软件精确计算，这是你最后一个光棍节。"},
    {12, 25, "圣诞老人为什么穿红衣？其实是因为可口可乐的功劳，不信？Google一下吧。"},
    {6, 1, "祝我儿童节快乐吧。"},
};

}  // namespace

const std::vector<std::string>& DailySentence::texts() {
    // Built on the first call and kept from then on; a static local's initialiser runs once even
    // when several threads call.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        std::string_view rest = kTexts;
        for (;;) {
            // The last piece has no "<>" after it: find gives npos, substr takes the rest, and the
            // loop stops after pushing it.
            const size_t cut = rest.find("<>");
            out.push_back(utf8ToAnsi(rest.substr(0, cut)));
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + 2);
        }
        return out;
    }();
    return list;
}

std::string DailySentence::textFor(const LocalDate& date, const RandomBelow& random) {
    const std::vector<std::string>& list = texts();
    // Without a random source the first text is always used. The modulo keeps the index inside the
    // list if the source returns the size or more.
    const int picked = random ? random(static_cast<int>(list.size())) : 0;
    std::string text = list[static_cast<size_t>(picked) % list.size()];
    for (const DatedText& row : kDatedTexts)
        if (row.month == date.month && row.day == date.day) text = ansiLiteral(row.text);
    // The sentence and the closing line are joined with CRLF.
    return text + "\r\n" + ansiLiteral("\\\\这是日行一句 设置中可以关闭\\\\");
}

void DailySentence::show(EditorAccess& editor, DocumentSession& document, const LocalDate& date,
                         const RandomBelow& random) {
    // The sentences are the program's own GBK texts.
    editor.setTextUtf8(ansiToUtf8(textFor(date, random)));
    // Called after the text is set, so the saved state refers to the sentence now shown.
    document.markSaved();
}

RandomBelow clockSeededRandom() {
    // The engine is held by a shared_ptr so the returned function stays copyable and every copy
    // advances one shared sequence.
    auto engine = std::make_shared<std::mt19937>(
        static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    // uniform_int_distribution needs a non-empty range, so a count of zero or less gives 0.
    return [engine](int count) { return count > 0 ? std::uniform_int_distribution<int>(0, count - 1)(*engine) : 0; };
}

}  // namespace qm
