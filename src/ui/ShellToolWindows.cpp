/*
 * Builds the two shell tool dialogs and the ShellIntegration they share. ShellIntegration holds
 * the XDG locations, a tool runner, the file associations and the file-manager menus; each dialog
 * wraps one of these in its own model, sends button, box and field signals to it, and deletes
 * itself when closed. The context-menu window passes each edit straight to its model. The
 * association window reads its ticks and program back from the model after the actions that change
 * them. openDefaultProgramsSettings starts a desktop-specific command and shows a message when
 * none can start.
 */
#include "ui/ShellToolWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "base/DataRoot.h"
#include "platform/ProcessLauncher.h"
#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
namespace {

// Auto-default is off, so Enter in a line edit does not press the first button. The caption
// becomes both the accessible and the object name, so a button can be found by its caption;
// callers may set a more specific accessible name afterwards.
QPushButton* makeButton(const QString& text, QWidget* parent = nullptr) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setAccessibleName(text);
    button->setObjectName(text);
    return button;
}

// The length is passed explicitly because a string_view need not end in a null byte.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

// Members are initialised in their declaration order (where, runner, associations, menus), so
// associations gets ready locations and runner, and menus may capture `this` to ask associations
// for MIME types.
ShellIntegration::ShellIntegration()
    : where(XdgLocations::fromEnvironment()),
      associations(where, DataRoot::userPath("Skins/ICO/ICO"), runner),
      // The types the association tool has added since count at once.
      menus(where, DataRoot::runDirectory() / "quillmere",
            [this](std::string_view extension) { return associations.mimeTypeOf(extension); }) {}

ContextMenuToolWindow::ContextMenuToolWindow(ShellIntegration& shell, const std::string& types,
                                             std::function<void(const std::string&)> typesCopied, QWidget* parent)
    : QDialog(parent), model_(shell.menus, types, std::move(typesCopied)) {
    setWindowTitle(uiText("系统右键菜单扩展功能"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The field holds Ansi text: it is converted to a QString for display, and each edit is
    // converted back and handed to the model.
    types_ = new QLineEdit(fromAnsi(types));
    types_->setAccessibleName(uiText("文件类型"));
    types_->setToolTip(uiText("用 . 分隔的扩展名，与全局设置的“直接打开文件类型”相同"));
    connect(types_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.setTypes(toAnsi(text)); });

    // Builds one column from the entries whose advanced flag matches. `i` is the entry's index in
    // contextMenuEntries(), not its grid row, so enable(i) and disable(i) address the right entry
    // even when some entries are skipped. The stretch after the last row keeps the rows packed at
    // the top.
    auto column = [this](bool advanced) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        int row = 0;
        const auto& entries = contextMenuEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].advanced != advanced) continue;
            const QString label = fromUtf8(entries[i].label);
            grid->addWidget(new QLabel(label), row, 0);
            QPushButton* on = makeButton(uiText("启用"));
            on->setAccessibleName(label + uiText(" 启用"));
            QPushButton* off = makeButton(uiText("停用"));
            off->setAccessibleName(label + uiText(" 停用"));
            connect(on, &QPushButton::clicked, this, [this, i] { model_.enable(i); });
            connect(off, &QPushButton::clicked, this, [this, i] { model_.disable(i); });
            grid->addWidget(on, row, 1);
            grid->addWidget(off, row, 2);
            ++row;
        }
        grid->setRowStretch(row, 1);
        return widget;
    };
    // The advanced column is kept in a member so showAdvanced can hide and show it; the basic
    // column is only added to the layout.
    advancedColumn_ = column(true);

    auto* all = new QHBoxLayout;
    QPushButton* enableAll = makeButton(uiText("全部启用"));
    QPushButton* disableAll = makeButton(uiText("全部停用"));
    connect(enableAll, &QPushButton::clicked, this, [this] { model_.enableAll(); });
    connect(disableAll, &QPushButton::clicked, this, [this] { model_.disableAll(); });
    advanced_ = new QCheckBox(uiText("高级"));
    advanced_->setAccessibleName(advanced_->text());
    advanced_->setObjectName(advanced_->text());
    connect(advanced_, &QCheckBox::toggled, this, [this](bool on) { showAdvanced(on); });
    all->addWidget(enableAll);
    all->addWidget(disableAll);
    all->addWidget(advanced_);

    auto* columns = new QHBoxLayout;
    columns->addWidget(column(false));
    columns->addWidget(advancedColumn_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(types_);
    layout->addLayout(columns);
    layout->addLayout(all);
    // The check box starts unchecked, so toggled never fires at startup; this call hides the
    // advanced column and sizes the window once the layout exists.
    showAdvanced(false);
}

void ContextMenuToolWindow::showAdvanced(bool on) {
    model_.setAdvanced(on);
    advancedColumn_->setVisible(on);
    // adjustSize shrinks the window to its hint. The width is then the larger of the model's width
    // and the hint's width, and the height stays as adjusted.
    adjustSize();
    resize(std::max(model_.width(), sizeHint().width()), height());
    // Wider with 高级: moved back inside a small screen.
    placeInsideScreen(*this);
}

FileAssociationWindow::FileAssociationWindow(ShellIntegration& shell, UserPrompt& prompt, FileDialogPort& files,
                                             QWidget* parent)
    : QDialog(parent), model_(shell.associations, prompt, files, DataRoot::runDirectory() / "quillmere") {
    setWindowTitle(uiText("文件关联器"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Check boxes fill two columns: extension i goes to row i/2, column i%2. For example, index 5
    // lands at row 2, column 1. boxes_[i] matches the model's index i.
    for (size_t i = 0; i < model_.extensions().size(); ++i) {
        auto* box = new QCheckBox(QString::fromStdString(model_.extensions()[i]));
        box->setAccessibleName(box->text());
        box->setObjectName(box->text());
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) { model_.setTicked(i, on); });
        grid->addWidget(box, int(i / 2), int(i % 2));
        boxes_.push_back(box);
    }
    layout->addLayout(grid);

    program_ = new QLineEdit;
    program_->setReadOnly(true);
    program_->setAccessibleName(uiText("程序"));
    auto* programRow = new QHBoxLayout;
    programRow->addWidget(program_, 1);
    QPushButton* browse = makeButton(uiText("浏览"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // Browsing may change the program, so the read-only field is filled again from the model.
        model_.browse();
        refresh();
    });
    programRow->addWidget(browse);
    layout->addLayout(programRow);

    auto* buttons = new QHBoxLayout;
    QPushButton* invert = makeButton(uiText("反选"));
    connect(invert, &QPushButton::clicked, this, [this] {
        model_.invert();
        refresh();
    });
    QPushButton* associate = makeButton(uiText("关联"));
    // Associate and remove change no ticks or program, so no refresh follows them.
    connect(associate, &QPushButton::clicked, this, [this] { model_.associate(); });
    QPushButton* remove = makeButton(uiText("取消关联"));
    connect(remove, &QPushButton::clicked, this, [this] { model_.removeAssociations(); });
    buttons->addWidget(invert);
    buttons->addStretch(1);
    buttons->addWidget(associate);
    buttons->addWidget(remove);
    layout->addLayout(buttons);
    refresh();
}

void FileAssociationWindow::refresh() {
    for (size_t i = 0; i < boxes_.size(); ++i) {
        // The blocker keeps setChecked from emitting toggled, which would otherwise call setTicked
        // and write each value back into the model.
        QSignalBlocker block(boxes_[i]);
        boxes_[i]->setChecked(model_.ticked(i));
    }
    program_->setText(QString::fromStdString(model_.program().string()));
}

void openDefaultProgramsSettings(ShellIntegration& shell, UserPrompt& prompt) {
    // An unset XDG_CURRENT_DESKTOP is passed as an empty string. Whether a program is available is
    // asked of the shared runner.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    auto command = defaultProgramsCommand(desktop ? desktop : "",
                                          [&](std::string_view program) { return shell.runner.available(program); });
    ProcessLauncher launcher;
    // If there is no command, or the launch fails, the user gets a message about where the
    // associations were written.
    if (command && launcher.start(LaunchCommand{*command, {}, false, false})) return;
    prompt.message(utf8ToAnsi(associationsWrittenMessage(shell.associations)), utf8ToAnsi("文件关联"),
                   MessageIcon::Information);
}

}  // namespace qm
