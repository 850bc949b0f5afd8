/*
 * Builds the extension library dialog: a tree of built-ins, then a "外部插件" node holding the
 * external plug-ins, a details pane for the model's current extension, and two menus. Each tree
 * item stores its extension ID as item data. The window's handlers turn tree and button events
 * into ExtensionLibraryModel calls, then redraw the tree (buildTree) or only the details
 * (showDetails). The item menu acts on menuId_, which itemMenuFor sets just before the menu pops
 * up. At most one slots window and one plug-in editor are kept; each is tracked by a QPointer and
 * deleted when closed.
 */
#include "ui/ExtensionLibraryWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/UserPrompt.h"
#include "codec/TextCodec.h"
#include "extensions/BuiltinExtensions.h"
#include "extensions/ExtensionLibrary.h"
#include "platform/QtText.h"
#include "ui/ChromeButtons.h"
#include "ui/ExtensionSlotsWindow.h"
#include "ui/ExtensionWidgets.h"
#include "ui/PluginEditorWindow.h"
#include "ui/ToolWindowPlacement.h"

namespace qm {
namespace {

// The value of the "外部插件" node: no extension, and too small to run.
constexpr int kExternalNodeValue = 0;

}  // namespace

// The model is built over the same library; library_ is also kept for the binding checks in
// buildTree and builtinAvailable.
ExtensionLibraryWindow::ExtensionLibraryWindow(ExtensionLibrary& library, QWidget* parent)
    : QDialog(parent), library_(library), model_(library) {
    setWindowTitle(uiText("扩展功能库"));
    setModal(false);
    resize(640, 420);

    auto* toolbar = new QToolButton(this);
    toolbar->setObjectName("mainMenuButton");
    toolbar->setText(uiText("主菜单"));
    toolbar->setPopupMode(QToolButton::InstantPopup);
    mainMenu_ = new QMenu(uiText("主菜单"), this);
    mainMenu_->addAction(uiText("&Q 新建插件"), this, [this] { newPlugin(); });
    mainMenu_->addAction(uiText("&W 刷新"), this, [this] { refreshTree(); });
    toolbar->setMenu(mainMenu_);

    itemMenu_ = new QMenu(uiText("插件菜单"), this);
    // These actions act on menuId_ as itemMenuFor set it at popup time, not on whatever item is
    // current when the action is clicked.
    itemMenu_->addAction(uiText("&Q 设为常用"), this, [this] { setCommon(menuId_); });
    itemMenu_->addAction(uiText("&W 新建插件"), this, [this] { newPlugin(); });
    editAction_ = itemMenu_->addAction(uiText("&E 编辑插件"), this, [this] { editPlugin(menuId_); });
    deleteAction_ = itemMenu_->addAction(uiText("&R 删除插件"), this, [this] { deletePlugin(menuId_); });

    tree_ = new QTreeWidget(this);
    tree_->setObjectName("extensionTree");
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemId maps a null item to kExternalNodeValue, so clearing the current item selects that
    // value.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { selectExtension(itemId(item)); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { activate(itemId(item)); });
    // A right click makes the item under the cursor current, which also selects it in the model
    // through currentItemChanged, before the menu opens. A click on empty space opens no menu.
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = tree_->itemAt(pos);
        if (!item) return;
        tree_->setCurrentItem(item);
        itemMenuFor(itemId(item))->popup(tree_->viewport()->mapToGlobal(pos));
    });

    icon_ = new QLabel(this);
    icon_->setFixedSize(32, 32);
    name_ = new QLabel(this);
    name_->setObjectName("nameLabel");
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    shortDescription_ = new QLabel(this);
    shortDescription_->setObjectName("shortDescriptionLabel");
    shortDescription_->setWordWrap(true);
    detail_ = new QTextBrowser(this);
    detail_->setObjectName("detailView");
    about_ = new QPlainTextEdit(this);
    about_->setObjectName("aboutView");
    about_->setReadOnly(true);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(detail_, uiText("功能"));
    tabs->addTab(about_, uiText("关于"));

    auto* open = new QPushButton(uiText("打开"), this);
    open->setObjectName("openButton");
    connect(open, &QPushButton::clicked, this, [this] { openCurrent(); });
    auto* common = new QLabel(QStringLiteral("<a href=\"common\">%1</a>").arg(uiText("设为常用")), this);
    common->setObjectName("setCommonLink");
    // The link acts on the model's current extension, not on menuId_.
    connect(common, &QLabel::linkActivated, this, [this] { setCommon(model_.current()); });

    auto* heading = new QHBoxLayout;
    heading->addWidget(icon_);
    auto* names = new QVBoxLayout;
    names->addWidget(name_);
    names->addWidget(shortDescription_);
    heading->addLayout(names, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(common);
    buttons->addStretch(1);
    buttons->addWidget(open);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(heading);
    rightLayout->addWidget(tabs, 1);
    rightLayout->addLayout(buttons);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar, 0, Qt::AlignLeft);
    layout->addWidget(splitter, 1);

    // Filled once here so the window has content even before openWindow runs.
    buildTree();
}

void ExtensionLibraryWindow::openWindow() {
    // Refreshing the model first makes plug-ins added since the last showing appear.
    refreshTree();
    placeInsideScreen(*this);
    show();
    raise();
    activateWindow();
}

int ExtensionLibraryWindow::itemId(QTreeWidgetItem* item) const {
    // A null item yields 0, the same value the "外部插件" node stores, so both read as the external
    // node.
    return item ? item->data(0, Qt::UserRole).toInt() : kExternalNodeValue;
}

void ExtensionLibraryWindow::buildTree() {
    // Blocks currentItemChanged while the tree is cleared and refilled, so the rebuild does not
    // change the model's selection; showDetails at the end updates the pane.
    QSignalBlocker block(tree_);
    tree_->clear();
    auto add = [](QTreeWidgetItem* item, const ExtensionItem& extension) {
        item->setText(0, fromAnsi(extension.name));
        item->setIcon(0, extensionIcon(extension.id, extension.icon));
        item->setData(0, Qt::UserRole, extension.id);
        return item;
    };
    QTreeWidgetItem* current = nullptr;
    for (const ExtensionItem& extension : model_.builtins()) {
        QTreeWidgetItem* item = add(new QTreeWidgetItem(tree_), extension);
        // A built-in whose window does not exist yet stays listed, greyed, and says so.
        if (!library_.isBound(extension.id)) {
            item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            item->setToolTip(0, notAvailableYetTooltip(item->text(0)));
        }
        // Remembers the item of the model's current extension so that the selection survives the
        // rebuild. If no item matches, nothing is made current.
        if (extension.id == model_.current()) current = item;
    }
    auto* externals = new QTreeWidgetItem(tree_);
    externals->setText(0, uiText("外部插件"));
    externals->setData(0, Qt::UserRole, kExternalNodeValue);
    for (const ExtensionItem& extension : model_.externals()) {
        QTreeWidgetItem* item = add(new QTreeWidgetItem(externals), extension);
        if (extension.id == model_.current()) current = item;
    }
    externals->setExpanded(true);
    if (current) tree_->setCurrentItem(current);
    showDetails();
}

void ExtensionLibraryWindow::showDetails() {
    const ExtensionDetails& details = model_.details();
    QPixmap picture = extensionIcon(details.id, details.icon).pixmap(32, 32);
    icon_->setPixmap(picture);
    name_->setText(fromAnsi(details.name));
    shortDescription_->setText(fromAnsi(details.shortDescription));
    // details.detail is RTF or plain Ansi text and is converted to HTML for the browser.
    detail_->setHtml(richTextHtml(details.detail));
    // CRLF line ends become LF for the plain-text view.
    about_->setPlainText(fromAnsi(details.about).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The "打开" button is found by its object name because no member keeps it. An empty tooltip
    // clears any earlier "not available yet" text.
    if (auto* open = findChild<QPushButton*>(QStringLiteral("openButton")))
        open->setToolTip(builtinAvailable(details.id) ? QString() : notAvailableYetTooltip(fromAnsi(details.name)));
}

void ExtensionLibraryWindow::selectExtension(int id) {
    if (model_.select(id)) showDetails();
}

bool ExtensionLibraryWindow::builtinAvailable(int id) const {
    // Only IDs inside the built-in range need a binding; any ID outside it counts as available.
    return id < kFirstBuiltinId || id > kLastBuiltinId || library_.isBound(id);
}

void ExtensionLibraryWindow::openCurrent() {
    // Bindings change while the window is open: asked at the click.
    const int id = model_.current();
    if (!builtinAvailable(id)) {
        // The tooltip text goes from QString to UTF-8 to Ansi because the prompt takes program
        // text.
        userPrompt().message(utf8ToAnsi(notAvailableYetTooltip(fromAnsi(model_.details().name)).toStdString()),
                             ansiLiteral("扩展功能库"), MessageIcon::Information);
        return;
    }
    model_.openCurrent();
}

void ExtensionLibraryWindow::activate(int id) {
    // IDs of 100 or below, including the external node's 0, are ignored and leave the window open.
    if (id <= 100) return;
    close();
    // The window closes before the model activates the extension.
    model_.activate(id);
}

void ExtensionLibraryWindow::setCommon(int id) {
    // An ID with no name in the library is ignored and opens no slots window.
    if (ExtensionLibrary::info(id, ExtensionInfo::Name).empty()) return;
    // Keeps a single slots window: the old one is closed, and WA_DeleteOnClose deletes it, before
    // a new one is made for this ID. The QPointer becomes null once the window is deleted.
    if (slotsWindow_) slotsWindow_->close();
    slotsWindow_ = new ExtensionSlotsWindow(id, this);
    slotsWindow_->setAttribute(Qt::WA_DeleteOnClose);
    // Forwards each write of the slots so that listeners of this window can reload them.
    connect(slotsWindow_, &ExtensionSlotsWindow::slotsChanged, this, &ExtensionLibraryWindow::commonSlotsChanged);
    slotsWindow_->show();
}

PluginEditorWindow* ExtensionLibraryWindow::newPlugin() {
    if (editorWindow_) editorWindow_->close();
    // Same single-window pattern as the slots window: any open editor is closed and deleted before
    // a new one is shown.
    editorWindow_ = new PluginEditorWindow(editorPorts_, this);
    editorWindow_->setAttribute(Qt::WA_DeleteOnClose);
    // After a save, the model reloads and the tree is rebuilt so a new or renamed plug-in shows.
    connect(editorWindow_, &PluginEditorWindow::saved, this, [this] { refreshTree(); });
    editorWindow_->show();
    return editorWindow_;
}

PluginEditorWindow* ExtensionLibraryWindow::editPlugin(int id) {
    // Built-ins and unknown IDs open nothing and return nullptr.
    if (!model_.isExternal(id)) return nullptr;
    PluginEditorWindow* window = newPlugin();
    // If loading the plug-in fails, the editor that was just opened is closed and the caller gets
    // nullptr.
    if (!window->startEdit(id)) {
        window->close();
        return nullptr;
    }
    return window;
}

void ExtensionLibraryWindow::deletePlugin(int id) {
    // Only a delete the model reports as done rebuilds the tree, from the model's lists as they
    // stand, without a refresh.
    if (model_.deletePlugin(id)) buildTree();
}

void ExtensionLibraryWindow::refreshTree() {
    model_.refresh();
    buildTree();
}

QMenu* ExtensionLibraryWindow::itemMenuFor(int id) {
    // Stored for the menu's actions. Edit and delete are enabled only when the ID is an external
    // plug-in.
    menuId_ = id;
    bool external = model_.isExternal(id);
    editAction_->setEnabled(external);
    deleteAction_->setEnabled(external);
    return itemMenu_;
}

}  // namespace qm
