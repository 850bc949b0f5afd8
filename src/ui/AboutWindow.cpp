#include "ui/AboutWindow.h"

#include <Qsci/qsciglobal.h>
#include <gnu/libc-version.h>
#include <unicode/uversion.h>
#include <zlib.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/DataRoot.h"
#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

#ifndef QM_VERSION
#define QM_VERSION "0.0.0"
#endif

namespace qm {
QString AboutWindow::version() {
    return QStringLiteral(QM_VERSION);
}

QString AboutWindow::text() {
    QStringList lines;
    lines << uiText("Quillmere 青篁笺 ") + version();
    lines << uiText("面向中文用户的纯文本编辑器");
    lines << QString();
    lines << uiText(
        "许可：GNU 通用公共许可证第 3 版（GPL-3.0）。本程序使用以 GPL-3.0 发布的 QScintilla，"
        "因此整体按 GPL-3.0 分发；不提供任何担保。");
    lines << QString();
    lines << uiText("数据文件夹：") + QString::fromStdString(DataRoot::userData().string());
    lines << QString();
    lines << uiText("使用的程序库：");
    lines << uiText("  Qt ") + QString::fromLatin1(qVersion()) + uiText("（编译时 ") + QStringLiteral(QT_VERSION_STR) +
                 uiText("）");
    lines << uiText("  QScintilla ") + QStringLiteral(QSCINTILLA_VERSION_STR);
    lines << uiText("  ICU ") + QStringLiteral(U_ICU_VERSION);
    lines << uiText("  zlib ") + QString::fromLatin1(zlibVersion()) + uiText("，minizip");
    lines << uiText("  GNU C 库（iconv）") + QString::fromLatin1(gnu_get_libc_version());
    lines << uiText("  OpenCC");
    return lines.join(QLatin1Char('\n'));
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(uiText("关于"));
    setAccessibleName(uiText("关于"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(uiText("<b>Quillmere 青篁笺</b> ") + version(), this);
    layout->addWidget(title);
    auto* body = new QPlainTextEdit(text(), this);
    body->setReadOnly(true);
    body->setAccessibleName(uiText("关于"));
    layout->addWidget(body, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(uiText("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(520, 380);
}

AboutWindow* AboutWindow::present(QWidget* parent) {
    auto* window = parent ? parent->findChild<AboutWindow*>() : nullptr;
    if (!window) window = new AboutWindow(parent);
    placeInsideScreen(*window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace qm
