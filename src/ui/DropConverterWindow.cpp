/*
 * A tool window that converts dropped files to a chosen encoding through DropConverter. Both combo
 * boxes are filled from the same DropConverter::encodingChoices() list, so a combo index is cast
 * directly to TextEncoding. The source box stays hidden until 高级 is checked. A drop on the
 * FileDropArea calls convert(), which gathers the options, sets the converter's codec from the
 * current settings, runs the conversion with a progress callback and then shows the report's
 * summary.
 */
#include "ui/DropConverterWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "settings/SettingsStore.h"
#include "ui/FileDrops.h"
#include "ui/ToolWindowPlacement.h"
#include "ui/ToolWindowSupport.h"

namespace qm {

using toolui::named;
using toolui::q;

DropConverterWindow::DropConverterWindow(const SettingsStore& settings, UserPrompt& prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool), settings_(settings), prompt_(prompt) {
    setWindowTitle(QStringLiteral("拖放文件转换"));
    // kOpacity is on a 0–255 scale and Qt wants 0–1, so for example 255 gives a fully opaque
    // window.
    setWindowOpacity(DropConverter::kOpacity / 255.0);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    target_ = named(new QComboBox(this), QStringLiteral("转换到:"));
    source_ = named(new QComboBox(this), QStringLiteral("指定原编码:"));
    for (const std::string& choice : DropConverter::encodingChoices()) {
        target_->addItem(q(choice));
        source_->addItem(q(choice));
    }
    advanced_ = named(new QCheckBox(QStringLiteral("高级"), this), QStringLiteral("高级"));
    sourceLabel_ = new QLabel(QStringLiteral("指定原编码:"), this);
    safeMode_ = named(new QCheckBox(QStringLiteral(" 安全模式(转换后备份源文件)"), this),
                      QStringLiteral(" 安全模式(转换后备份源文件)"));
    grid->addWidget(new QLabel(QStringLiteral("转换到:"), this), 0, 0);
    grid->addWidget(target_, 0, 1);
    grid->addWidget(advanced_, 0, 2);
    grid->addWidget(sourceLabel_, 1, 0);
    grid->addWidget(source_, 1, 1);
    grid->addWidget(safeMode_, 2, 0, 1, 3);
    layout->addLayout(grid);
    layout->addWidget(new FileDropArea(
                          QStringLiteral("把文件拖放到这里"),
                          [this](const std::vector<std::filesystem::path>& files) { convert(files); }, this),
                      1);
    counter_ = named(new QLabel(this), QStringLiteral("进度"));
    layout->addWidget(counter_);
    sourceLabel_->hide();
    source_->hide();
    connect(advanced_, &QCheckBox::toggled, this, [this](bool on) {
        sourceLabel_->setVisible(on);
        source_->setVisible(on);
    });
    resize(300, 240);
}

void DropConverterWindow::present() {
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

DropConverter::Report DropConverterWindow::convert(const std::vector<std::filesystem::path>& files) {
    DropConverterOptions options;
    options.target = static_cast<TextEncoding>(target_->currentIndex());
    // The source is set only in advanced mode; otherwise options.source keeps its default.
    if (advanced_->isChecked()) options.source = static_cast<TextEncoding>(source_->currentIndex());
    options.safeMode = safeMode_->isChecked();
    // The codec settings are read again on every drop, so a changed code page applies to the next
    // drop without reopening the window.
    converter_.setCodec(settings_.integer(SettingKey::AnsiCodePage), settings_.codecPolicy());
    // No second drop while these files are converted; the counter repaints.
    setEnabled(false);
    const DropConverter::Report report = converter_.convert(files, options, [this](const std::string& counter) {
        counter_->setText(q(counter));
        // Excluding user input lets the counter repaint between files without letting a click or
        // another drop start a second run partway through.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The window is enabled again before the summary appears, whatever the report says.
    setEnabled(true);
    // The summary is converted to the ANSI form that UserPrompt::message takes.
    prompt_.message(utf8ToAnsi(report.summary()), ansiLiteral("拖放文件转换"));
    return report;
}

}  // namespace qm
