#pragma once
// The "全局设置" window without widgets: its fields (SettingsForm), the lists
// it shows, its buttons and its at-once controls. Questions and messages go
// through the UserPrompt port, file choices through the FileDialogPort, and
// the effects on the rest of the program through SettingsWindowHooks, so the
// window's logic runs in tests and, hidden, at start-up.

#include <functional>
#include <string>
#include <vector>

#include "base/FileDialogPort.h"
#include "base/UserPrompt.h"
#include "settings/HabitStore.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsStore.h"

namespace qm {

// What the program does when the window's settings take effect. Unset hooks
// are skipped.
struct SettingsWindowHooks {
    // The time tree resizes its record array to this many records ("[Time树总数]").
    std::function<void(int records)> resizeTimeTree;
    // The interface skin and the editor appearance (fonts, colours, caret,
    // line numbers) are applied again from the store to every open window.
    std::function<void()> applyAppearance;
    // The plug-in exchange timer runs with this period in milliseconds; 0 stops it.
    std::function<void(int periodMs)> setExchangeTimerPeriod;
    // The current document is read again from its file, if it has one that
    // exists, so that it is decoded with the store's "[ANSI代码页]".
    std::function<void()> reloadDocument;
    // An interface skin chosen in the list is shown at once: the Ansi file
    // name with ".ini", or empty for "[不使用]".
    std::function<void(std::string_view skinFile)> applyUiSkin;
};

// What the window does after an action.
enum class SettingsOutcome {
    StayOpen,  // nothing changed in the fields
    Close,     // the window closes
    Rebuilt,   // the fields were built from scratch: show them again
};

class SettingsWindowModel {
public:
    // `habits` holds the switches kept outside SetMe.txt (Habit.ini);
    // nullptr: HabitStore::global().
    SettingsWindowModel(SettingsStore& store, UserPrompt& prompt, FileDialogPort& files, SettingsWindowHooks hooks = {},
                        const HabitStore* habits = nullptr);

    SettingsForm& form() { return form_; }
    const SettingsForm& form() const { return form_; }

    // Lists whose entries come from UserData (Ansi names).
    // "[新建......]", "[保存当前]", "[删除当前]", then the schemes of Skins.
    static std::vector<std::string> colourSchemeEntries();
    // "[新建......]", "[保存当前]", "[删除当前]", then the text colour schemes.
    static std::vector<std::string> textSchemeEntries();
    // "[不使用]", then the .ini files of UserData/UI without the extension.
    static std::vector<std::string> uiSkinEntries();
    // The code-page list's entries as shown.
    static std::vector<std::string> codePageEntries();

    // Opening: the fields start from their initial state and the store is
    // loaded. Without a settings file the initial state becomes the new file
    // (936 selected); otherwise the store is copied into the fields.
    void open();

    // "确认": needs a colour-scheme name and writes that scheme; then the
    // fields go to the store, which is saved and loaded again, and the hooks
    // run: resizeTimeTree, applyAppearance, setExchangeTimerPeriod. Close,
    // or StayOpen after a message.
    SettingsOutcome confirm();
    // "默认": asks, deletes SetMe.txt and rebuilds, which writes the initial
    // state as the new file. Rebuilt, or StayOpen (cancelled, not deleted).
    SettingsOutcome restoreDefaults();
    // "导入设置": copies the chosen file over SetMe.txt unchanged and
    // rebuilds. Rebuilt, or StayOpen (cancelled, copy failed).
    SettingsOutcome importSettings();
    // "导出设置": the fields go to the store, which is saved and loaded
    // again; then the store's text is written to the chosen file. StayOpen.
    SettingsOutcome exportSettings();
    // "返回", and closing the window any other way: nothing is copied;
    // applyAppearance runs, and reloadDocument too when the code-page list
    // was used. Close.
    SettingsOutcome back();

    // At-once controls: "Ctrl快捷键提示" clicked, and an entry of the ANSI
    // code-page list chosen (index into CodePageList::entries()).
    void clickCtrlHint(bool ticked);
    void chooseCodePage(int index);

    // "按内容识别编码" beside the encoding settings: a file without a
    // byte-order mark whose bytes are valid UTF-8 opens as UTF-8. Read from
    // Habit.ini on opening, written there by "确认" like the other fields.
    static const std::string& contentDetectionCaption();
    bool contentDetection() const { return contentDetection_; }
    void setContentDetection(bool on) { contentDetection_ = on; }

    // Beside it, also in Habit.ini: new documents are UTF-8 without a mark
    // with LF line breaks; unticked, ANSI with CR LF.
    static const std::string& unixNewDocumentsCaption();
    bool unixNewDocuments() const { return unixNewDocuments_; }
    void setUnixNewDocuments(bool on) { unixNewDocuments_ = on; }

    // A scheme name chosen in the colour-scheme box: its values go to the sliders.
    void chooseColourScheme(std::string_view ansiName);
    // An entry of the colour-scheme list (index into colourSchemeEntries()):
    // "[新建......]" clears the name and puts the sliders at 181;
    // "[保存当前]" writes the sliders to the named scheme; "[删除当前]" asks
    // and deletes it, the sliders then showing 0,0,0; a scheme loads it.
    // True when the list's entries may have changed (a file was written or
    // deleted).
    bool chooseColourSchemeEntry(int index, std::string_view entry);

    // The name box of the text colour schemes ("文本配色方案:"); it is no
    // setting, so it lives here and not in the form.
    const std::string& textSchemeName() const { return textSchemeName_; }
    void setTextSchemeName(std::string_view ansi) { textSchemeName_.assign(ansi); }
    // An entry of the text-scheme list (index into textSchemeEntries()):
    // "[新建......]" clears the name; "[保存当前]" needs a name and writes the
    // window's sixteen font and colour controls to it; "[删除当前]" asks and
    // deletes it; a scheme's values go to the controls. True when the list's
    // entries may have changed.
    bool chooseTextSchemeEntry(int index, std::string_view entry);
    // Loads a text scheme into the controls by name; false (nothing
    // changed) when it cannot be read.
    bool applyTextScheme(std::string_view ansiName);

    // An entry of the interface-skin list: "[不使用]" unticks the skin box,
    // a skin ticks it; either way the choice is shown at once (applyUiSkin)
    // and, when the skin names a text colour scheme, that scheme is chosen.
    void chooseUiSkin(std::string_view entry);

    static const std::string& fileFilter();

    // The context-menu tool's file-type field, copied at each of its enable
    // and disable buttons into "直接打开文件类型": the setting in memory and
    // the window's field, so "确认" saves it.
    void setDirectOpenTypes(std::string_view ansiTypes);
    // The stored file types the tool starts with.
    const std::string& directOpenTypes() const;

private:
    // The fields from scratch, as on opening; "默认" and "导入设置" rebuild
    // the window this way while it stays the same window for the user.
    void rebuild();
    void showFromStore();
    void commitToFile();
    // "保存错误" naming the characters a file name cannot hold.
    void saveFailed(const std::filesystem::path& file);
    bool confirmDelete(const std::string& name);

    SettingsStore& store_;
    UserPrompt& prompt_;
    FileDialogPort& files_;
    SettingsWindowHooks hooks_;
    const HabitStore& habits() const { return habits_ ? *habits_ : HabitStore::global(); }

    const HabitStore* habits_;
    SettingsForm form_ = SettingsForm::initial();
    bool contentDetection_ = true;
    bool unixNewDocuments_ = true;
    std::string textSchemeName_;
    // The code-page list was used since the window was opened (rebuilds
    // included), so "返回" reads the document again.
    bool codePageChosen_ = false;
};

}  // namespace qm
