/*
 * Builds the editor's context menu anew each time it is shown. The enabled state of every entry is
 * decided from the selection, the system clipboard, the internal clipboard slots and the hooks set
 * at that moment. Each entry is an action whose object name is its entry name passed through
 * uiText. Entries call the editor, EditCommands, ClipboardCommands, InsertionCommands or the
 * hooks. show picks between this menu and the QScintilla widget's own menu by a setting, and
 * either menu lives only while its exec runs.
 */
#include "ui/ContextMenu.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <memory>

#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "editor/ClipboardPort.h"
#include "editor/EditCommands.h"
#include "editor/EditorAccess.h"
#include "editor/InternalClipboards.h"
#include "platform/QtText.h"
#include "settings/SettingsStore.h"
#include "ui/TransformsMenu.h"

namespace qm {
namespace {

// A caption made of program text: '&' would otherwise mark an accelerator.
QString plainCaption(std::string_view utf8) {
    // For example, a caption "R&D" becomes "R&&D", which Qt displays as "R&D".
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
        .replace(QLatin1Char('&'), QLatin1String("&&"));
}

// An action named by its entry, so that callers and tests find it whatever it shows.
template <typename Fn>
QAction* entry(QMenu& menu, const char* name, const QString& caption, Fn&& fn, bool enabled = true) {
    QAction* action = menu.addAction(caption, &menu, std::forward<Fn>(fn));
    action->setObjectName(uiText(name));
    action->setEnabled(enabled);
    return action;
}

template <typename Fn>
QAction* entry(QMenu& menu, const char* name, Fn&& fn, bool enabled = true) {
    // This overload uses the entry name as the caption too, so the visible text and the object
    // name are the same uiText.
    return entry(menu, name, uiText(name), std::forward<Fn>(fn), enabled);
}

// An entry bound to a callback of another part; disabled while there is none.
QAction* hookEntry(QMenu& menu, const char* name, const std::function<void()>& hook, bool enabled = true) {
    // The lambda holds its own copy of the hook, so replacing a hook after the menu is built does
    // not change what an existing entry calls.
    return entry(
        menu, name,
        [hook] {
            if (hook) hook();
        },
        enabled && static_cast<bool>(hook));
}

QMenu* submenu(QMenu& parent, const char* title) {
    auto* menu = new QMenu(uiText(title), &parent);
    // The submenu is named by its title, so it can be found by name in the same way as the
    // actions.
    menu->setObjectName(uiText(title));
    parent.addMenu(menu);
    return menu;
}

}  // namespace

ContextMenu::ContextMenu(ContextMenuPorts ports, ContextMenuHooks hooks, QObject* parent)
    : QObject(parent),
      ports_(ports),
      hooks_(std::move(hooks)),
      clipboard_(ports.editor, ports.clipboard, ports.internalClipboards),
      insertion_(ports.editor, ports.settings, ports.prompt) {
    // An empty clock falls back to systemLocalTime, so the date captions always have a time
    // source.
    if (!hooks_.clock) hooks_.clock = systemLocalTime;
}

bool ContextMenu::show(const QPoint& globalPos) {
    if (hooks_.hideAuxiliaryPanels) hooks_.hideAuxiliaryPanels();
    if (!ports_.settings.flag(SettingKey::OwnContextMenu)) {
        // With the setting off, the widget's own menu is shown and then deleted by the pointer; a
        // null menu shows nothing, and false is returned either way.
        std::unique_ptr<QMenu> own(ports_.widget.createStandardContextMenu());
        if (own) own->exec(globalPos);
        return false;
    }
    // The pointer deletes the menu after exec returns, together with its child actions and
    // submenus, so every show builds a fresh menu.
    std::unique_ptr<QMenu> menu(build(&ports_.widget));
    menu->exec(globalPos);
    return true;
}

QMenu* ContextMenu::build(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(uiText("quillmere右键菜单"));
    EditorAccess& editor = ports_.editor;
    // Any non-empty span counts as a selection. Cut, copy, the slot cuts and copies, and Zerva's
    // title and tag entries depend on it, while "&S 删除" stays enabled regardless.
    const bool hasSelection = editor.selectionStartPos() != editor.selectionEndPos();
    const bool clipboardHasText = ports_.clipboard.hasText();

    entry(*menu, "&Q 撤销", [&editor] { editor.undo(); });
    entry(*menu, "&X 时间后退", [this] { ports_.commands.timeBack(); });
    menu->addSeparator();
    entry(*menu, "&W 全选", [&editor] { editor.selectAll(); });
    entry(
        *menu, "&E 剪切", [this] { clipboard_.cut(); }, hasSelection);
    entry(
        *menu, "&R 复制", [this] { clipboard_.copy(); }, hasSelection);
    // Paste is enabled only while the system clipboard has text; the widget does the paste itself,
    // and afterWidgetPaste then runs.
    entry(
        *menu, "&A 粘贴",
        [this] {
            ports_.widget.paste();
            if (hooks_.afterWidgetPaste) hooks_.afterWidgetPaste();
        },
        clipboardHasText);
    entry(*menu, "&S 删除", [this] { clipboard_.deleteSelection(); });
    menu->addSeparator();
    addInternalClipboards(*menu, hasSelection, clipboardHasText);
    addCommonTexts(*menu);
    addSelectionCommands(*menu);
    hookEntry(*menu, "&B 高级文本选择工具", hooks_.openAdvancedSelection);
    menu->addSeparator();
    addArchive(*menu, hasSelection);
    // Added entries come last, after "&G Zerva".
    if (hooks_.addEntries) hooks_.addEntries(*menu);
    return menu;
}

void ContextMenu::addInternalClipboards(QMenu& menu, bool hasSelection, bool clipboardHasText) {
    QMenu* internal = submenu(menu, "&D 内部剪辑板");
    // Each array is indexed by n - 1 for the slots n = 1..3, so caption x2 belongs to slot 2.
    static const char* const cut[] = {"&Q 剪切x1", "&W 剪切x2", "&E 剪切x3"};
    static const char* const copy[] = {"&A 复制x1", "&S 复制x2", "&D 复制x3"};
    static const char* const paste[] = {"&Z 粘贴x1", "&X 粘贴x2", "&C 粘贴x3"};
    static const char* const toSystem[] = {"&Q x1>>", "&W x2>>", "&E  x3>>"};
    static const char* const fromSystem[] = {"&Q x1<<", "&W x2<<", "&E x3<<"};
    for (int n = 1; n <= 3; ++n)
        entry(
            *internal, cut[n - 1], [this, n] { clipboard_.cutToSlot(n); }, hasSelection);
    internal->addSeparator();
    for (int n = 1; n <= 3; ++n)
        entry(
            *internal, copy[n - 1], [this, n] { clipboard_.copyToSlot(n); }, hasSelection);
    internal->addSeparator();
    // Pasting a slot or sending it to the system clipboard is enabled only while that slot is not
    // empty; filling a slot from the system clipboard needs clipboard text instead.
    for (int n = 1; n <= 3; ++n)
        entry(
            *internal, paste[n - 1], [this, n] { clipboard_.pasteSlot(n); }, !ports_.internalClipboards.empty(n));
    internal->addSeparator();
    QMenu* out = submenu(*internal, "&O 到系统剪辑板");
    for (int n = 1; n <= 3; ++n)
        entry(
            *out, toSystem[n - 1], [this, n] { clipboard_.slotToSystem(n); }, !ports_.internalClipboards.empty(n));
    QMenu* in = submenu(*internal, "&B 系统剪辑板到");
    for (int n = 1; n <= 3; ++n)
        entry(
            *in, fromSystem[n - 1], [this, n] { clipboard_.systemToSlot(n); }, clipboardHasText);
}

void ContextMenu::addCommonTexts(QMenu& menu) {
    QMenu* texts = submenu(menu, "&F 常用文本");
    // Example: with runFolder empty, "&X 运行目录" shows the data root returned by DataRoot::root().
    const std::filesystem::path folder = hooks_.runFolder.empty() ? DataRoot::root() : hooks_.runFolder;
    // The captions are read once per build, and each entry captures its text by value, so a date
    // entry inserts the time at which the menu opened, not the time at which it is chosen.
    const InsertionCaptions captions = InsertionCaptions::read(hooks_.clock, folder.string());
    // Each caption is the text its entry inserts.
    auto insertion = [this, texts](const char* name, const std::string& text) {
        entry(*texts, name, plainCaption(text), [this, text] { insertion_.insert(text); });
    };
    insertion("&Q 时间日期0", captions.dottedDate);
    insertion("&W 时间日期1", captions.dateTime);
    insertion("&E 时间日期2", captions.date);
    insertion("&R  时间日期3 (&3)", captions.time);
    insertion("&T 星期", captions.weekday);
    texts->addSeparator();
    entry(*texts, "&A 名字", [this] { insertion_.insertSetting(SettingKey::UserName); });
    entry(*texts, "&S 工作室", [this] { insertion_.insertSetting(SettingKey::UserOrganisation); });
    entry(*texts, "&D 签名", [this] { insertion_.insertSetting(SettingKey::Signature); });
    texts->addSeparator();
    entry(*texts, "&Z 随机数", [this] { insertion_.insertRandomNumber(); });
    insertion("&X 运行目录", captions.runFolder);
    entry(*texts, "&C 重复选择的文本", [this] { insertion_.repeatSelection(); });
}

void ContextMenu::addSelectionCommands(QMenu& menu) {
    // TransformsMenu supplies the selection submenu; it is named after its title like the other
    // submenus, and the line-merge paste and import entries are added after a separator.
    QMenu* selection = TransformsMenu::create(ports_.editor, ports_.prompt, ports_.files, ports_.settings, &menu);
    selection->setObjectName(selection->title());
    menu.addMenu(selection);
    selection->addSeparator();
    entry(*selection, "&E 行合并粘贴（前）", [this] { clipboard_.lineMergePasteBefore(); });
    entry(*selection, "&R 行合并粘贴（后）", [this] { clipboard_.lineMergePasteAfter(); });
    entry(*selection, "&V 导入其他类型文档", [this] { clipboard_.importAsPlainText(); });
}

void ContextMenu::addArchive(QMenu& menu, bool hasSelection) {
    QMenu* archive = submenu(menu, "&G Zerva");
    hookEntry(*archive, "&Q 作为标题", hooks_.archiveUseAsTitle, hasSelection);
    hookEntry(*archive, "&W 添加为标签", hooks_.archiveAddAsTag, hasSelection);
    hookEntry(*archive, "&E 保存到Zerva库", hooks_.archiveSave);
    // Visibility is checked once per build. Only the caption switches to the hide wording; the
    // object name stays "&R 显示Zerva快速保存键" in both states.
    const bool visible = hooks_.archiveButtonVisible && hooks_.archiveButtonVisible();
    QAction* button = hookEntry(*archive, "&R 显示Zerva快速保存键", hooks_.archiveToggleButton);
    if (visible) button->setText(uiText("&R 隐藏ZERVA快速保存键"));
    hookEntry(*archive, "&A 复位Zerva快速保存键", hooks_.archiveResetButton);
}

}  // namespace qm
