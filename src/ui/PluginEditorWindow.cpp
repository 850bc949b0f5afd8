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

#include "ui/ExtensionWidgets.h"
#include "ui/QtFileDialog.h"

namespace qm {
namespace {

QString tr8(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

PluginEditorPorts PluginEditorWindow::withDesktopDialogs(PluginEditorPorts ports, QWidget* owner) {
    if (!ports.chooseFile)
        ports.chooseFile = [owner](std::string_view title, std::string_view filter, const std::filesystem::path& start) {
            QString file = QFileDialog::getOpenFileName(owner, extFromAnsi(title),
                                                        QString::fromStdString(start.string()),
                                                        QtFileDialog::qtFilter(extFromAnsi(filter)));
            return file.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(file.toStdString());
        };
    if (!ports.chooseFolder)
        ports.chooseFolder = [owner](std::string_view title) {
            QString folder = QFileDialog::getExistingDirectory(owner, extFromAnsi(title));
            return folder.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(folder.toStdString());
        };
    if (!ports.isPicture)
        ports.isPicture = [](std::string_view bytes) { return !extensionPixmap(bytes).isNull(); };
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
    path_->setToolTip(extFromAnsi(PluginEditorModel::pathTooltip()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* browsePath = new QPushButton(tr8("..."), this);
    browsePath->setObjectName("browsePathButton");
    folder_ = new QCheckBox(tr8("文件夹"), this);
    folder_->setObjectName("folderBox");
    shortDescription_ = new QLineEdit(this);
    shortDescription_->setObjectName("shortDescriptionEdit");
    icon_ = new QLabel(this);
    icon_->setObjectName("iconPicture");
    icon_->setFixedSize(32, 32);
    icon_->setFrameShape(QFrame::StyledPanel);
    auto* browseIcon = new QPushButton(tr8("..."), this);
    browseIcon->setObjectName("browseIconButton");
    description_ = new QTextEdit(this);
    description_->setObjectName("descriptionEdit");
    about_ = new QLineEdit(this);
    about_->setObjectName("aboutEdit");
    auto* ok = new QPushButton(tr8("确定"), this);
    ok->setObjectName("okButton");
    auto* cancel = new QPushButton(tr8("取消"), this);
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
    form->addRow(tr8("插件名:"), name_);
    form->addRow(tr8("ID:"), id_);
    form->addRow(tr8("文件路径:"), pathRow);
    form->addRow(tr8("简短描述:"), shortDescription_);
    form->addRow(tr8("图标:"), iconRow);
    form->addRow(tr8("描述:"), description_);
    form->addRow(tr8("版权:"), about_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(browsePath, &QPushButton::clicked, this, [this] {
        takeForm();
        if (model_.browsePath()) showForm();
    });
    connect(browseIcon, &QPushButton::clicked, this, [this] {
        if (model_.browseIcon()) showIcon();
    });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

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
    setWindowTitle(extFromAnsi(model_.title()));
    name_->setText(extFromAnsi(form.name));
    id_->clear();
    for (const std::string& choice : model_.idChoices()) id_->addItem(extFromAnsi(choice));
    id_->setCurrentText(extFromAnsi(form.idText));
    path_->setText(extFromAnsi(form.filePath));
    folder_->setChecked(form.folder);
    shortDescription_->setText(extFromAnsi(form.shortDescription));
    description_->setHtml(richTextHtml(form.description));
    about_->setText(extFromAnsi(form.about));
    showIcon();
}

void PluginEditorWindow::showIcon() {
    QPixmap picture = extensionPixmap(model_.form().icon);
    icon_->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(icon_->size(), Qt::KeepAspectRatio));
}

void PluginEditorWindow::takeForm() {
    PluginForm& form = model_.form();
    form.name = extToAnsi(name_->text());
    form.idText = extToAnsi(id_->currentText());
    form.filePath = extToAnsi(path_->text());
    form.folder = folder_->isChecked();
    form.shortDescription = extToAnsi(shortDescription_->text());
    form.description = description_->document()->isEmpty() ? std::string() : documentToRtf(*description_->document());
    form.about = extToAnsi(about_->text());
}

bool PluginEditorWindow::confirm() {
    takeForm();
    int id = model_.confirm();
    if (id == 0) return false;
    emit saved(id);
    close();
    return true;
}

}  // namespace qm
