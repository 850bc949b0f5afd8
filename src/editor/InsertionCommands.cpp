#include "editor/InsertionCommands.h"

#include "base/AnsiText.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/InsertionTexts.h"
#include "settings/SettingsStore.h"

namespace qm {

InsertionCaptions InsertionCaptions::read(const LocalClock& clock, std::string_view runFolderAnsi) {
    InsertionCaptions captions;
    captions.dottedDate = InsertionTexts::dottedDate(clock());
    captions.dateTime = InsertionTexts::dateTime(clock());
    captions.date = InsertionTexts::date(clock());
    captions.time = InsertionTexts::time(clock());
    captions.weekday = InsertionTexts::weekday(clock());
    captions.runFolder = runFolderAnsi;
    return captions;
}

void InsertionCommands::insertSetting(SettingKey key) {
    editor_.replaceSelection(settings_.text(key));
}

void InsertionCommands::insertRandomNumber() {
    editor_.replaceSelection(InsertionTexts::randomNumber());
}

bool InsertionCommands::repeatSelection() {
    const std::string selection = editor_.selectedText();
    std::optional<std::string> answer =
        prompt_.input(ansiLiteral("把选择的文本重复若干次\r\n例如：雏田 重复5次 =雏田雏田雏田雏田雏田"),
                      ansiLiteral("输入重复的次数"), "3");
    if (!answer) return false;
    std::optional<std::string> text = InsertionTexts::repeated(selection, ansi::leadingNumber(*answer));
    if (!text) {
        prompt_.message(ansiLiteral("重复的次数太多，文本会超出内存"), ansiLiteral("输入重复的次数"),
                        MessageIcon::Warning);
        return false;
    }
    editor_.replaceSelection(*text);
    return true;
}

}  // namespace qm
