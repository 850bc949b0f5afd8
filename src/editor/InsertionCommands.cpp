/*
 * Builds the caption texts and performs the insertions of the editor's common-text menu. The date
 * captions come from InsertionTexts in Ansi and are converted to UTF-8 here. Every insertion ends
 * in editor_.replaceSelectionUtf8. repeatSelection asks the user through prompt_ and, for too
 * large a result, shows a warning instead of inserting.
 */
#include "editor/InsertionCommands.h"

#include "base/AnsiText.h"
#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "editor/InsertionTexts.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"

namespace qm {

// The date texts are the program's own (GBK holds every character of them);
// the run folder is a path and keeps whatever characters it has.
InsertionCaptions InsertionCaptions::read(const LocalClock& clock, std::string_view runFolderUtf8) {
    InsertionCaptions captions;
    // Each caption calls clock() again, so captions read across a second boundary can show
    // different moments.
    captions.dottedDate = ansiToUtf8(InsertionTexts::dottedDate(clock()));
    captions.dateTime = ansiToUtf8(InsertionTexts::dateTime(clock()));
    captions.date = ansiToUtf8(InsertionTexts::date(clock()));
    captions.time = ansiToUtf8(InsertionTexts::time(clock()));
    captions.weekday = ansiToUtf8(InsertionTexts::weekday(clock()));
    captions.runFolder = runFolderUtf8;
    return captions;
}

void InsertionCommands::insertSetting(SettingKey key) {
    editor_.replaceSelectionUtf8(textFromAnsiText(settings_.text(key)));
}

void InsertionCommands::insertRandomNumber() {
    editor_.replaceSelectionUtf8(InsertionTexts::randomNumber());
}

bool InsertionCommands::repeatSelection() {
    // The selection is copied before the prompt opens, so the text repeated is the one selected
    // when the command started, whatever happens while the dialog is up.
    const std::string selection(editor_.selectedTextUtf8());
    std::optional<std::string> answer =
        prompt_.input("把选择的文本重复若干次\r\n例如：雏田 重复5次 =雏田雏田雏田雏田雏田", "输入重复的次数", "3");
    if (!answer) return false;
    // A count below 1 makes repeated() return an empty text, and replacing the selection with it
    // deletes the selected text.
    std::optional<std::string> text = InsertionTexts::repeated(selection, ansi::leadingNumber(*answer));
    // nullopt means the result would pass InsertionTexts::kMaxRepeatedBytes; the user is warned
    // and the selection stays as it was.
    if (!text) {
        prompt_.message(ansiLiteral("重复的次数太多，文本会超出内存"), ansiLiteral("输入重复的次数"),
                        MessageIcon::Warning);
        return false;
    }
    editor_.replaceSelectionUtf8(*text);
    return true;
}

}  // namespace qm
