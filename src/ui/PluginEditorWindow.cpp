/*
 * Binds a PluginEditorModel to a non-modal form dialog. showForm writes the model's form into the
 * widgets, and takeForm reads them back, while the model does the browsing and saving. The
 * browse-path and OK handlers take the form first, so the model sees the current input.
 * withDesktopDialogs fills empty ports before the model is built, so the model can always ask for
 * a file, a folder, or whether bytes are a picture.
 */
#include "ui/PluginEditorWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/QtText.h"
#include "settings/PathText.h"
#include "ui/ExtensionWidgets.h"
#include "ui/QtFileDialog.h"

namespace qm {
PluginEditorPorts PluginEditorWindow::withDesktopDialogs(PluginEditorPorts ports, QWidget* owner) {
    // Only unset ports are replaced; ports the caller supplied are kept.
    if (!ports.chooseFile)
        ports.chooseFile = [owner](std::string_view title, std::string_view filter,
                                   const std::filesystem::path& start) {
            // The ANSI title and filter are converted to Qt strings, and qtFilter rewrites the
            // filter. A cancelled dialog returns an empty name, which becomes nullopt.
            QString file = QFileDialog::getOpenFileName(owner, fromAnsi(title), QString::fromStdString(start.string()),
                                                        QtFileDialog::qtFilter(fromAnsi(filter)));
            return file.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(file.toStdString());
        };
    if (!ports.chooseFolder)
        ports.chooseFolder = [owner](std::string_view title) {
            QString folder = QFileDialog::getExistingDirectory(owner, fromAnsi(title));
            return folder.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(folder.toStdString());
        };
    // Bytes count as a picture when extensionPixmap turns them into a non-null pixmap.
    if (!ports.isPicture) ports.isPicture = [](std::string_view bytes) { return !extensionPixmap(bytes).isNull(); };
    return ports;
}

PluginEditorWindow::PluginEditorWindow(PluginEditorPorts ports, QWidget* parent)
    : QDialog(parent), model_(withDesktopDialogs(std::move(ports), this)) {
    setModal(false);
    name_ = new QLineEdit(this);
    name_->setObjectName("nameEdit");
    id_ = new QComboBox(this);
    id_->setObjectName("idList");
    id_->setEditable(true);
    path_ = new QLineEdit(this);
    path_->setObjectName("pathEdit");
    // The tooltip text uses CRLF breaks, which are turned into LF for display.
    path_->setToolTip(fromAnsi(PluginEditorModel::pathTooltip()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* browsePath = new QPushButton(uiText("..."), this);
    browsePath->setObjectName("browsePathButton");
    folder_ = new QCheckBox(uiText("文件夹"), this);
    folder_->setObjectName("folderBox");
    shortDescription_ = new QLineEdit(this);
    shortDescription_->setObjectName("shortDescriptionEdit");
    icon_ = new QLabel(this);
    icon_->setObjectName("iconPicture");
    // A fixed 32 by 32 frame; showIcon scales the picture to this size.
    icon_->setFixedSize(32, 32);
    icon_->setFrameShape(QFrame::StyledPanel);
    auto* browseIcon = new QPushButton(uiText("..."), this);
    browseIcon->setObjectName("browseIconButton");
    description_ = new QTextEdit(this);
    description_->setObjectName("descriptionEdit");
    about_ = new QLineEdit(this);
    about_->setObjectName("aboutEdit");
    auto* ok = new QPushButton(uiText("确定"), this);
    ok->setObjectName("okButton");
    auto* cancel = new QPushButton(uiText("取消"), this);
    cancel->setObjectName("cancelButton");

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browsePath);
    pathRow->addWidget(folder_);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(icon_);
    iconRow->addWidget(browseIcon);
    iconRow->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(uiText("插件名:"), name_);
    form->addRow(uiText("ID:"), id_);
    form->addRow(uiText("文件路径:"), pathRow);
    form->addRow(uiText("简短描述:"), shortDescription_);
    form->addRow(uiText("图标:"), iconRow);
    form->addRow(uiText("描述:"), description_);
    form->addRow(uiText("版权:"), about_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(browsePath, &QPushButton::clicked, this, [this] {
        // takeForm comes first so browsePath starts from the typed values; the form is redrawn
        // only when browsePath returns true.
        takeForm();
        if (model_.browsePath()) showForm();
    });
    connect(browseIcon, &QPushButton::clicked, this, [this] {
        // The icon browse takes no fields and redraws only the icon, so text typed in the other
        // widgets stays as it is.
        if (model_.browseIcon()) showIcon();
    });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Cancel only closes; the model keeps whatever it held.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // Fills the widgets from the model as it stands right after construction.
    showForm();
}

void PluginEditorWindow::startNew() {
    model_.startNew();
    showForm();
}

bool PluginEditorWindow::startEdit(int id) {
    if (!model_.startEdit(id)) return false;
    showForm();
    return true;
}

void PluginEditorWindow::showForm() {
    const PluginForm& form = model_.form();
    setWindowTitle(fromAnsi(model_.title()));
    name_->setText(fromAnsi(form.name));
    // The ID list is cleared and refilled each time, then the form's ID text is set. Because the
    // combo is editable, that text need not be one of the choices.
    id_->clear();
    for (const std::string& choice : model_.idChoices()) id_->addItem(fromAnsi(choice));
    id_->setCurrentText(fromAnsi(form.idText));
    // The path goes through textFromAnsiText rather than fromAnsi, and takeForm reverses it with
    // textToAnsiText.
    path_->setText(QString::fromStdString(textFromAnsiText(form.filePath)));
    folder_->setChecked(form.folder);
    shortDescription_->setText(fromAnsi(form.shortDescription));
    // The description is shown as HTML through richTextHtml, and takeForm turns the document back
    // into RTF.
    description_->setHtml(richTextHtml(form.description));
    about_->setText(fromAnsi(form.about));
    showIcon();
}

void PluginEditorWindow::showIcon() {
    QPixmap picture = extensionPixmap(model_.form().icon);
    // A null pixmap clears the label. Otherwise the picture is scaled to the label's 32 by 32
    // size, keeping its aspect ratio.
    icon_->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(icon_->size(), Qt::KeepAspectRatio));
}

void PluginEditorWindow::takeForm() {
    PluginForm& form = model_.form();
    form.name = toAnsi(name_->text());
    form.idText = toAnsi(id_->currentText());
    form.filePath = textToAnsiText(path_->text().toStdString());
    form.folder = folder_->isChecked();
    form.shortDescription = toAnsi(shortDescription_->text());
    // An empty document is stored as an empty string instead of the RTF of an empty document.
    form.description = description_->document()->isEmpty() ? std::string() : documentToRtf(*description_->document());
    form.about = toAnsi(about_->text());
}

bool PluginEditorWindow::confirm() {
    takeForm();
    int id = model_.confirm();
    // The model returns 0 when nothing was written; the window then stays open with the user's
    // input.
    if (id == 0) return false;
    // saved is emitted before close, so listeners get the id while the window is still open.
    emit saved(id);
    close();
    return true;
}

}  // namespace qm
