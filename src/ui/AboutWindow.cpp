/*
 * Builds the about dialog. version() gives the compiled QM_VERSION, and linkedLibraries() pairs
 * each library name with its version. text() joins these with the licence, the data folder and the
 * ffmpeg lookup into newline-separated lines. The constructor shows that text read-only under a
 * bold title. present() reuses an AboutWindow found among the parent's children or creates one,
 * then places, shows and activates it.
 */
#include "ui/AboutWindow.h"

#include <Qsci/qsciglobal.h>
#include <cmark-gfm_version.h>
#include <gnu/libc-version.h>

// pcre2.h needs the code unit width defined before it is included; 8 selects the 8-bit function
// names such as pcre2_config.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <sqlite3.h>
#include <unicode/uversion.h>
#include <zlib.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <pugixml.hpp>

#include "base/DataRoot.h"
#include "platform/QtText.h"
#include "ui/ToolWindowPlacement.h"

#ifndef QM_VERSION
// Used only when the build does not define QM_VERSION.
#define QM_VERSION "0.0.0"
#endif

namespace qm {
QString AboutWindow::version() {
    return QStringLiteral(QM_VERSION);
}

namespace {
QString pcre2Version() {
    // A zero-filled buffer that pcre2_config writes the version text into, terminator included.
    char version[64] = {};
    pcre2_config(PCRE2_CONFIG_VERSION, version);
    return QString::fromLatin1(version);
}

QString icuVersion() {
    UVersionInfo info;
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    u_getVersion(info);
    // u_getVersion fills the numeric parts, and u_versionToString turns them into dotted text
    // within U_MAX_VERSION_STRING_LENGTH.
    u_versionToString(info, text);
    return QString::fromLatin1(text);
}
}  // namespace

// Asked of each library at run time where it can tell; minizip, OpenCC,
// pugixml and QScintilla have no such call, so their build-time versions.
// cmark-gfm is linked by the Markdown converter beside the program.
QList<std::pair<QString, QString>> AboutWindow::linkedLibraries() {
    // PUGIXML_VERSION is one integer, split by the arithmetic below. For example, 1140 gives 1140
    // / 1000 = 1 and 1140 % 1000 / 10 = 14, shown as "1.14".
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
        {QStringLiteral("QScintilla"), QStringLiteral(QSCINTILLA_VERSION_STR)},
        {QStringLiteral("PCRE2"), pcre2Version()},
        {QStringLiteral("ICU"), icuVersion()},
        {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion())},
        {QStringLiteral("zlib"), QString::fromLatin1(zlibVersion())},
        {QStringLiteral("minizip"), QStringLiteral(QM_MINIZIP_VERSION)},
        {QStringLiteral("pugixml"),
         QStringLiteral("%1.%2").arg(PUGIXML_VERSION / 1000).arg(PUGIXML_VERSION % 1000 / 10)},
        {QStringLiteral("cmark-gfm"),
         QStringLiteral(CMARK_GFM_VERSION_STRING) + uiText("（Markdown 转换程序 quillmere-markdown）")},
        {QStringLiteral("OpenCC"), QStringLiteral(QM_OPENCC_VERSION)},
        {uiText("GNU C 库（iconv）"), QString::fromLatin1(gnu_get_libc_version())},
    };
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
    // The folder comes from DataRoot::userData() at the moment text() runs, so it reflects the
    // data root actually in use.
    lines << uiText("数据文件夹：") + QString::fromStdString(DataRoot::userData().string());
    lines << QString();
    lines << uiText("使用的程序库：");
    for (const auto& [name, version] : linkedLibraries())
        lines << QStringLiteral("  ") + name + QLatin1Char(' ') + version;
    lines << QString();
    // findExecutable searches the executable path and returns an empty string when ffmpeg is
    // absent, which shows as 未找到.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    lines << uiText("外部程序（视频转换）：ffmpeg ") + (ffmpeg.isEmpty() ? uiText("未找到") : ffmpeg);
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
    // The Close button reports the rejected role, which is connected to close().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(520, 380);
}

AboutWindow* AboutWindow::present(QWidget* parent) {
    // With a null parent there is nothing to search, so each such call creates a new window. With
    // a parent, repeated calls raise the same dialog.
    auto* window = parent ? parent->findChild<AboutWindow*>() : nullptr;
    if (!window) window = new AboutWindow(parent);
    // Placement happens before show() on every call, so a reused window is also brought back onto
    // the screen.
    placeInsideScreen(*window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace qm
