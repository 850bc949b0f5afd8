/*
 * Builds the global settings dialog as tabs of controls, each bound to one setting in the
 * SettingsWindowModel's form or to a value the model keeps itself. Each control helper connects
 * the control's change signal to the model and registers, through bind, a refresher that copies
 * the stored value back into the control. refreshControls runs all refreshers with filling_ set,
 * and each change handler checks filling(), so a refresh never writes back. showForm refills the
 * scheme and skin lists before refreshing, and model actions that report Rebuilt call it again.
 * Code page, skin and scheme choices act at once through activated, which only the user triggers.
 */
#include "ui/SettingsWindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "codec/TextCodec.h"
#include "platform/QtText.h"
#include "settings/PathText.h"
#include "settings/SettingControls.h"
#include "ui/ColourRef.h"
#include "ui/ShellToolWindows.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
namespace {

using K = SettingKey;

QString caption(SettingKey key) {
    // The caption comes from the setting's control description, so labels, check box texts and
    // accessible names all follow one table.
    return uiText(settingControl(key).caption);
}

// Slider positions are the scheme's values plus these offsets.
constexpr std::array<int, 3> kSliderOffsets{181, 101, 101};
// Captions for the three scheme sliders, in the order schemeField numbers them.
constexpr std::array<const char*, 3> kSliderCaptions{"色调:", "饱和度:", "亮度:"};

int& schemeField(ColourSchemeValues& values, int which) {
    // 0 is hue, 1 saturation and any other number brightness.
    return which == 0 ? values.hue : which == 1 ? values.saturation : values.brightness;
}

void paintColourButton(QPushButton* button, int bgr) {
    const QColor colour = colourFromRef(bgr);
    // The text colour follows the background: a colour with lightness under 128 gets white,
    // otherwise black.
    const QColor ink = colour.lightness() < 128 ? Qt::white : Qt::black;
    button->setProperty("colour", colour);
    // The colour itself; the stored number (and its RGB form) on hover.
    button->setText(QString());
    button->setToolTip(QString::number(bgr) + QStringLiteral(" (") + colour.name() + QLatin1Char(')'));
    button->setMinimumSize(48, 22);
    // The border is the button colour darkened by 160 percent, so a button near the window's own
    // colour still shows its edge.
    button->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border: 1px solid %3")
                              .arg(colour.name(), ink.name(), colour.darker(160).name()));
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsStore& store, UserPrompt& prompt, FileDialogPort& files,
                               SettingsWindowHooks hooks, QWidget* parent, const HabitStore* habits)
    : QDialog(parent), model_(store, prompt, files, std::move(hooks), habits), prompt_(prompt), files_(files) {
    setWindowTitle(uiText("全局设置"));
    // Non-modal, so the main window can still be used while the dialog is open.
    setModal(false);

    auto* tabs = new QTabWidget;
    tabs->addTab(generalPage(), uiText("常规"));
    // fontPage orders the face, size and bold rows itself, whatever order they are passed in.
    tabs->addTab(fontPage(K::FontBold, K::FontFace, K::FontSize,
                          {K::TextColour, K::BackgroundColour, K::EditorBackgroundColour}, {}),
                 uiText("主字体"));
    tabs->addTab(fontPage(K::LineNumberFontBold, K::LineNumberFontFace, K::LineNumberFontSize,
                          {K::LineNumberColour, K::LineNumberBackColour}, {K::LineNumberExtraWidth}),
                 uiText("行号字体"));
    tabs->addTab(page({K::SelectionForeColour, K::SelectionBackColour, K::CaretColour, K::CaretWidth}),
                 uiText("选中与光标"));
    tabs->addTab(appearancePage(), uiText("外观"));
    tabs->addTab(encodingPage(), uiText("编码"));
    tabs->addTab(page({K::SaveCopies, K::SeparateCopies, K::ZipCopies, K::CopiesFolder, K::LiveBackup,
                       K::RestoreBackupAtStart, K::RealTimeEdit, K::UseSwapBuffer}),
                 uiText("备份与副本"));
    tabs->addTab(page({K::TimeTreeSize, K::TempRunFolder, K::DirectOpenTypes, K::ArchiveRecentTags,
                       K::ArchiveFrequentTags, K::UserName, K::UserOrganisation, K::Signature}),
                 uiText("记录与资料"));
    tabs->addTab(shortcutsPage(), uiText("快捷键"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttonRow());
}

void SettingsWindow::openWindow() {
    // The model opens before the form is shown, so the controls show the values it has just read.
    model_.open();
    showForm();
    // Placed on screen before it is shown, so the dialog does not first appear partly off screen.
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

SettingsWindow::~SettingsWindow() = default;

ShellIntegration& SettingsWindow::shell() {
    // Created on first use and shared by both tool windows; the dialog owns it.
    if (!shell_) shell_ = std::make_unique<ShellIntegration>();
    return *shell_;
}

QDialog* SettingsWindow::openContextMenuTool() {
    auto* tool = new ContextMenuToolWindow(
        shell(), model_.directOpenTypes(),
        [this](const std::string& types) {
            // After the tool stores new types, the controls are refreshed so that the field
            // showing the types matches.
            model_.setDirectOpenTypes(types);
            refreshControls();
        },
        this);
    // The tool is parented to the dialog and returned, so the caller may keep a handle to it.
    tool->show();
    return tool;
}

QDialog* SettingsWindow::openFileAssociationTool() {
    auto* tool = new FileAssociationWindow(shell(), prompt_, files_, this);
    tool->show();
    return tool;
}

void SettingsWindow::reject() {
    // Both 返回 and any other reject path, such as the Escape key, go through model_.back before the
    // dialog hides.
    model_.back();
    QDialog::reject();
}

// ---- pages ----

QWidget* SettingsWindow::page(std::initializer_list<SettingKey> keys) {
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    // One form row per key, in the order given.
    for (SettingKey key : keys) addRow(form, key);
    return widget;
}

QWidget* SettingsWindow::generalPage() {
    QWidget* widget = page({K::PluginExchange, K::SafetyCheck, K::DropTextNoHint, K::DropFullPath,
                            K::DropHtmlExtractLinks, K::ArchiveTouchOnEdit, K::ToolbarExpandedAtStart,
                            K::UseTransparencyEffect, K::DailySentence, K::OwnContextMenu, K::BottomBarExpandedAtStart,
                            K::SaveButtonFinishMode, K::SavePointMode, K::ToolbarStyle});
    // Shown only: this version has one display language and stores no choice.
    auto* languages = new QComboBox;
    languages->addItems({uiText("简体中文"), uiText("繁體中文"), uiText("日本語"), uiText("English")});
    languages->setEnabled(false);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(languages);
    rowLayout->addWidget(new QLabel(uiText("此版本不支持使用")));
    // Appended after the setting rows, as the last row of the page.
    static_cast<QFormLayout*>(widget->layout())->addRow(uiText("显示语言(Language)："), row);
    return widget;
}

QWidget* SettingsWindow::encodingPage() {
    QWidget* widget = page({K::AnsiCodePage, K::EncodingStrategy, K::ConservativeCodec, K::SaveWithoutBom, K::QuickOpen,
                            K::LargeFileThreshold});
    // Kept in Habit.ini, not SetMe.txt: the model holds it, not the form.
    auto* box = new QCheckBox(fromAnsi(SettingsWindowModel::contentDetectionCaption()));
    box->setAccessibleName(box->text());
    box->setObjectName(box->text());
    box->setToolTip(uiText("没有 BOM 文件头标记的文件，若内容是有效的 UTF-8 则按 UTF-8 打开；关闭后只按 BOM 识别"));
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
        // The filling() check keeps the refresh in bind from writing the value back while it sets
        // the box.
        if (!filling()) model_.setContentDetection(on);
    });
    bind([this, box] { box->setChecked(model_.contentDetection()); });
    // Row 1 puts this box just after the code page row; the next insert at row 2 lands right after
    // it.
    static_cast<QFormLayout*>(widget->layout())->insertRow(1, box);
    auto* newDocs = new QCheckBox(fromAnsi(SettingsWindowModel::unixNewDocumentsCaption()));
    newDocs->setAccessibleName(newDocs->text());
    newDocs->setObjectName(newDocs->text());
    newDocs->setToolTip(
        uiText("其他 Linux 程序按 UTF-8 和 LF 读取文本；不勾选时新文档为 ANSI + CR LF（Windows 的习惯）"));
    connect(newDocs, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling()) model_.setUnixNewDocuments(on);
    });
    bind([this, newDocs] { newDocs->setChecked(model_.unixNewDocuments()); });
    static_cast<QFormLayout*>(widget->layout())->insertRow(2, newDocs);
    return widget;
}

QWidget* SettingsWindow::fontPage(SettingKey bold, SettingKey face, SettingKey size,
                                  std::initializer_list<SettingKey> colours, std::initializer_list<SettingKey> more) {
    // Face, size and bold come first; the colour rows and then any extra rows follow.
    QWidget* widget = page({face, size, bold});
    auto* form = static_cast<QFormLayout*>(widget->layout());
    for (SettingKey key : colours) addRow(form, key);
    for (SettingKey key : more) addRow(form, key);
    return widget;
}

QWidget* SettingsWindow::appearancePage() {
    auto* widget = new QWidget;
    auto* form = new QFormLayout(widget);
    // Each check box is the row's label column and the control it enables is the field, keeping
    // the switch and its value on one line.
    form->addRow(checkBox(K::UseSkin), control(K::SkinIndex));
    form->addRow(checkBox(K::UseColourScheme), control(K::ColourSchemeName));
    // Three rows, one per slider, for hue, saturation and brightness.
    for (int which = 0; which < 3; ++which) form->addRow(uiText(kSliderCaptions[which]), schemeSlider(which));
    form->addRow(checkBox(K::UseUiSkin), control(K::UiSkinFile));
    form->addRow(uiText("文本配色方案:"), textSchemeBox());
    return widget;
}

QWidget* SettingsWindow::shortcutsPage() {
    auto* widget = new QWidget;
    widget->setObjectName(uiText(settingDefinition(K::Shortcuts).name));
    auto* grid = new QGridLayout(widget);
    // Every action's list holds the same keys in the same order, so a list index is the shortcut's
    // key index.
    const auto& keys = ShortcutTable::allowedKeys();
    for (int action = 0; action < ShortcutTable::kActions; ++action) {
        auto* box = new QCheckBox(uiText(shortcutCaptions()[action]));
        auto* list = new QComboBox;
        for (int code : keys) list->addItem(QString::fromStdString(ShortcutTable::keyName(code)));
        grid->addWidget(box, action, 0);
        grid->addWidget(list, action, 1);
        connect(box, &QCheckBox::toggled, this, [this, action](bool on) {
            if (filling()) return;
            // Read, change one field and write back, so toggling the box keeps the chosen key and
            // choosing a key keeps the enabled flag.
            SettingsForm::Shortcut s = model_.form().shortcut(action);
            s.enabled = on;
            model_.form().setShortcut(action, s);
        });
        connect(list, &QComboBox::currentIndexChanged, this, [this, action](int index) {
            if (filling()) return;
            SettingsForm::Shortcut s = model_.form().shortcut(action);
            s.keyIndex = index;
            model_.form().setShortcut(action, s);
        });
        bind([this, action, box, list] {
            box->setChecked(model_.form().shortcut(action).enabled);
            list->setCurrentIndex(model_.form().shortcut(action).keyIndex);
        });
    }
    // An empty stretching row after the last action keeps the rows packed at the top.
    grid->setRowStretch(ShortcutTable::kActions, 1);
    return widget;
}

QWidget* SettingsWindow::buttonRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Shared maker for the bottom buttons: each gets its caption as accessible name and is added
    // to the row in call order.
    auto button = [&](const char* text, auto action) {
        auto* b = new QPushButton(uiText(text));
        b->setAccessibleName(b->text());
        // With auto-default off on every button, pressing Enter in a field does not click one of
        // them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        layout->addWidget(b);
        return b;
    };
    button("确认", [this] {
        // The dialog closes only when the model reports Close; any other outcome leaves it open.
        if (model_.confirm() == SettingsOutcome::Close) accept();
    });
    // After defaults, import or export, the form is rebuilt only if the model reports Rebuilt.
    button("默认", [this] { afterAction(model_.restoreDefaults()); });
    button("导入设置", [this] {
        afterAction(model_.importSettings());
    })->setToolTip(uiText("仅导入全局设置，不包括Userdata下其他内容。如果要备份所有配置，请复制保存Userdata文件夹"));
    button("导出设置", [this] {
        afterAction(model_.exportSettings());
    })->setToolTip(uiText("仅导出全局设置，不包括Userdata下其他内容。如果要备份所有配置，请复制保存Userdata文件夹"));
    button("关联系统右键菜单...", [this] { openContextMenuTool(); });
    // A left click opens the system's default-program settings; the right click below opens the
    // association tool instead.
    QPushButton* associations = button("文件关联...", [this] { openDefaultProgramsSettings(shell(), prompt_); });
    associations->setToolTip(uiText("单击打开系统的默认程序设置；右键单击打开文件关联器"));
    associations->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(associations, &QWidget::customContextMenuRequested, this, [this] { openFileAssociationTool(); });
    // The stretch pushes 返回 to the far right, apart from the other buttons.
    layout->addStretch(1);
    button("返回", [this] { reject(); });
    return row;
}

// ---- controls ----

void SettingsWindow::addRow(QFormLayout* form, SettingKey key) {
    QWidget* widget = control(key);
    const SettingControlKind kind = settingControl(key).kind;
    // A check box carries its caption as its own text, so it and any control without a caption
    // take the whole row.
    if (kind == SettingControlKind::Check || caption(key).isEmpty())
        form->addRow(widget);
    else
        form->addRow(caption(key), widget);
}

QWidget* SettingsWindow::control(SettingKey key) {
    QWidget* widget = nullptr;
    switch (settingControl(key).kind) {
        // Check boxes and the shortcut page set their own object names and return here, before the
        // naming at the end of the function.
        case SettingControlKind::Check:
            return checkBox(key);
        case SettingControlKind::FlagList:
        case SettingControlKind::IndexList:
            widget = fixedList(key);
            break;
        case SettingControlKind::IntegerText:
            widget = integerList(key);
            break;
        case SettingControlKind::Text:
            // Text settings mostly get a line edit; the signature, the two font faces and the
            // colour scheme name get their special boxes.
            widget = key == K::Signature                                  ? signatureBox()
                     : key == K::FontFace || key == K::LineNumberFontFace ? fontBox(key)
                     : key == K::ColourSchemeName                         ? colourSchemeBox()
                                                                          : textBox(key);
            break;
        case SettingControlKind::UiSkinList:
            widget = uiSkinList();
            break;
        case SettingControlKind::Colour:
            widget = colourButton(key);
            break;
        case SettingControlKind::CodePage:
            widget = codePageList();
            break;
        case SettingControlKind::Shortcuts:
            return shortcutsPage();
        case SettingControlKind::None:
            return nullptr;
    }
    // The setting's stored name becomes the object name, the same naming checkBox and
    // shortcutsPage give their widgets.
    widget->setObjectName(uiText(settingDefinition(key).name));
    return widget;
}

QWidget* SettingsWindow::checkBox(SettingKey key) {
    auto* box = new QCheckBox(caption(key));
    box->setObjectName(uiText(settingDefinition(key).name));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
        // Ordinary check boxes only change the form; nothing is applied until the dialog confirms.
        if (!filling()) model_.form().setChecked(key, on);
    });
    // Acts at once (a click only; filling the box does not).
    if (key == K::SafetyCheck) connect(box, &QCheckBox::clicked, this, [this](bool on) { model_.clickCtrlHint(on); });
    bind([this, box, key] { box->setChecked(model_.form().checked(key)); });
    return box;
}

QWidget* SettingsWindow::fixedList(SettingKey key) {
    auto* list = new QComboBox;
    for (const char* choice : settingControl(key).choices) list->addItem(uiText(choice));
    connect(list, &QComboBox::currentIndexChanged, this, [this, key](int index) {
        // The stored value is the position in the choice list, so the choices' order must match
        // what the setting expects.
        if (!filling()) model_.form().setSelectedIndex(key, index);
    });
    bind([this, list, key] { list->setCurrentIndex(model_.form().selectedIndex(key)); });
    return list;
}

QWidget* SettingsWindow::integerList(SettingKey key) {
    auto* list = new QComboBox;
    // Editable: the listed numbers are suggestions, and any typed text is stored as the setting's
    // text.
    list->setEditable(true);
    for (const char* choice : settingControl(key).choices) list->addItem(uiText(choice));
    connect(list, &QComboBox::editTextChanged, this, [this, key](const QString& text) {
        // The text is converted to the ANSI form the form stores; the refresher converts it back
        // with fromAnsi.
        if (!filling()) model_.form().setText(key, toAnsi(text));
    });
    bind([this, list, key] { list->setCurrentText(fromAnsi(model_.form().text(key))); });
    return list;
}

QWidget* SettingsWindow::textBox(SettingKey key) {
    auto* box = new QLineEdit;
    connect(box, &QLineEdit::textChanged, this, [this, key](const QString& text) {
        if (!filling()) model_.form().setText(key, toAnsi(text));
    });
    bind([this, box, key] { box->setText(fromAnsi(model_.form().text(key))); });
    return box;
}

QWidget* SettingsWindow::signatureBox() {
    auto* box = new QPlainTextEdit;
    box->setTabChangesFocus(true);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] {
        if (filling()) return;
        // SetMe.txt is GBK; a signature GBK cannot hold is kept in its reversible form.
        model_.form().setText(
            K::Signature,
            textToAnsiText(rawText(*box->document()).replace(uiText("\n"), uiText("\r\n")).toStdString()));
    });
    bind([this, box] {
        box->setPlainText(QString::fromStdString(textFromAnsiText(model_.form().text(K::Signature)))
                              .replace(uiText("\r\n"), uiText("\n")));
    });
    return box;
}

QWidget* SettingsWindow::fontBox(SettingKey key) {
    auto* box = new QFontComboBox;
    // A face this system lacks (微软雅黑 on most Linux desktops) stays as written.
    connect(box, &QComboBox::editTextChanged, this, [this, key](const QString& text) {
        // The typed or chosen face is stored as text, with no check against the installed fonts.
        if (!filling()) model_.form().setText(key, toAnsi(text));
    });
    bind([this, box, key] { box->setEditText(fromAnsi(model_.form().text(key))); });
    return box;
}

QWidget* SettingsWindow::colourButton(SettingKey key) {
    auto* button = new QPushButton;
    button->setAutoDefault(false);
    button->setAccessibleName(caption(key));
    connect(button, &QPushButton::clicked, this, [this, button, key] {
        // The dialog opens on the stored colour; the caption doubles as its title.
        const QColor chosen = QColorDialog::getColor(colourFromRef(model_.form().colour(key)), this, caption(key));
        // An invalid colour means the dialog was cancelled, and the stored value stays.
        if (!chosen.isValid()) return;
        model_.form().setColour(key, refFromColour(chosen));
        // The button is repainted from the value read back from the form, so it shows what was
        // stored.
        paintColourButton(button, model_.form().colour(key));
    });
    bind([this, button, key] { paintColourButton(button, model_.form().colour(key)); });
    return button;
}

QWidget* SettingsWindow::codePageList() {
    auto* list = new QComboBox;
    for (const std::string& entry : SettingsWindowModel::codePageEntries()) list->addItem(fromAnsi(entry));
    // Choosing acts at once; `activated` comes from the user only.
    connect(list, &QComboBox::activated, this, [this](int index) { model_.chooseCodePage(index); });
    bind([this, list] { list->setCurrentIndex(model_.form().selectedIndex(K::AnsiCodePage)); });
    return list;
}

QWidget* SettingsWindow::uiSkinList() {
    // Kept as a member because showForm clears and refills this list.
    uiSkinBox_ = new QComboBox;
    connect(uiSkinBox_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!filling()) model_.form().setText(K::UiSkinFile, toAnsi(text));
    });
    bind([this] {
        const QString name = fromAnsi(model_.form().text(K::UiSkinFile));
        int index = uiSkinBox_->findText(name);
        // A stored name absent from the list is added as an extra item; an empty name leaves index
        // -1, so nothing is selected.
        if (index < 0 && !name.isEmpty()) {  // a stored skin whose file is gone is still shown
            uiSkinBox_->addItem(name);
            index = uiSkinBox_->count() - 1;
        }
        uiSkinBox_->setCurrentIndex(index);
    });
    // Choosing shows the skin at once; `activated` comes from the user only.
    connect(uiSkinBox_, &QComboBox::activated, this, [this](int index) {
        // Unlike typing or refreshing, the user's pick goes through chooseUiSkin, and the controls
        // are refreshed from what it stored.
        model_.chooseUiSkin(toAnsi(uiSkinBox_->itemText(index)));
        refreshControls();
    });
    return uiSkinBox_;
}

// The first three entries of a scheme list are commands; picking one must
// not put its caption into the name box.
bool SettingsWindow::isListCommand(QComboBox* box, const QString& text) {
    // Only items 0 to 2 are checked, and fewer when the box holds fewer items.
    for (int i = 0; i < 3 && i < box->count(); ++i)
        if (box->itemText(i) == text) return true;
    return false;
}

void SettingsWindow::afterListChoice(bool listChanged) {
    // A changed list means the entries must be loaded again, which showForm does before
    // refreshing; otherwise refreshing the values is enough.
    if (listChanged)
        showForm();
    else
        refreshControls();
}

QWidget* SettingsWindow::colourSchemeBox() {
    schemeBox_ = new QComboBox;
    schemeBox_->setEditable(true);
    schemeBox_->setAccessibleName(caption(K::UseColourScheme));
    connect(schemeBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // Selecting one of the command items also sets the edit text, and isListCommand keeps that
        // caption out of the scheme name.
        if (!filling() && !isListCommand(schemeBox_, text)) model_.form().setText(K::ColourSchemeName, toAnsi(text));
    });
    connect(schemeBox_, &QComboBox::activated, this, [this](int index) {
        // The model acts on the chosen index and text and says whether the entry list changed.
        afterListChoice(model_.chooseColourSchemeEntry(index, toAnsi(schemeBox_->itemText(index))));
    });
    bind([this] { schemeBox_->setEditText(fromAnsi(model_.form().text(K::ColourSchemeName))); });
    return schemeBox_;
}

QWidget* SettingsWindow::textSchemeBox() {
    textSchemeBox_ = new QComboBox;
    textSchemeBox_->setEditable(true);
    textSchemeBox_->setObjectName(uiText("文本配色方案"));
    textSchemeBox_->setAccessibleName(uiText("文本配色方案:"));
    connect(textSchemeBox_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        // The text scheme name goes to the model's own setter rather than to the form.
        if (!filling() && !isListCommand(textSchemeBox_, text)) model_.setTextSchemeName(toAnsi(text));
    });
    connect(textSchemeBox_, &QComboBox::activated, this, [this](int index) {
        afterListChoice(model_.chooseTextSchemeEntry(index, toAnsi(textSchemeBox_->itemText(index))));
    });
    bind([this] { textSchemeBox_->setEditText(fromAnsi(model_.textSchemeName())); });
    return textSchemeBox_;
}

QWidget* SettingsWindow::schemeSlider(int which) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(uiText(kSliderCaptions[which]));
    // The range is twice the offset, so the stored value runs from minus to plus the offset: for
    // hue, positions 0 to 362 stand for -181 to 181.
    slider->setRange(0, 2 * kSliderOffsets[which]);
    connect(slider, &QSlider::valueChanged, this, [this, which](int position) {
        if (filling()) return;
        ColourSchemeValues values = model_.form().schemeValues();
        // Position to value: for hue, position 200 minus 181 stores 19.
        schemeField(values, which) = position - kSliderOffsets[which];
        model_.form().setSchemeValues(values);
    });
    bind([this, slider, which] {
        ColourSchemeValues values = model_.form().schemeValues();
        // Value to position, the reverse: a saturation of -101 sets position 0.
        slider->setValue(schemeField(values, which) + kSliderOffsets[which]);
    });
    return slider;
}

// ---- filling ----

void SettingsWindow::showForm() {
    // Clearing and refilling the boxes emits text-change signals; filling_ stops those handlers
    // from writing the passing texts into the form.
    filling_ = true;
    // The three list boxes are built with the pages in the constructor, so showForm may run only
    // after it.
    schemeBox_->clear();
    for (const std::string& entry : SettingsWindowModel::colourSchemeEntries()) schemeBox_->addItem(fromAnsi(entry));
    uiSkinBox_->clear();
    for (const std::string& entry : SettingsWindowModel::uiSkinEntries()) uiSkinBox_->addItem(fromAnsi(entry));
    textSchemeBox_->clear();
    for (const std::string& entry : SettingsWindowModel::textSchemeEntries()) textSchemeBox_->addItem(fromAnsi(entry));
    filling_ = false;
    // The lists are filled before the values are set, so the refreshers can find the stored
    // entries in them.
    refreshControls();
}

void SettingsWindow::refreshControls() {
    // Set for the whole pass, so every handler a refresher triggers sees filling() and leaves the
    // model alone.
    filling_ = true;
    for (const auto& refresh : refreshers_) refresh();
    filling_ = false;
}

void SettingsWindow::afterAction(SettingsOutcome outcome) {
    // Any outcome other than Rebuilt leaves the controls as they are.
    if (outcome != SettingsOutcome::Rebuilt) return;
    showForm();
    // Shown and raised again after a rebuild, bringing the dialog forward once the file dialogs or
    // prompts the action used are gone.
    show();
    raise();
}

}  // namespace qm
