/*
 * Wires the text archive into a main window. install builds the archive, the saver, a document
 * port and the browser model, finishes any interrupted restore, registers the commands and
 * editor-menu hooks, and starts the open-request timer. The floating save button and its panel are
 * created lazily by ensureButton and ensurePanel. placeButton recomputes the button's position
 * from the window size, the button size and the editor's top whenever the window resizes or shows,
 * or the button is dragged. Two 100 ms timers drive the rest: one takes open requests left by the
 * browser, the other shows or hides the panel by where the pointer is.
 */
#include "ui/ArchiveFeature.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "base/DataRoot.h"
#include "codec/TextCodec.h"
#include "document/DocumentSession.h"
#include "editor/EditorAccess.h"
#include "platform/ScintillaWidget.h"
#include "settings/HabitStore.h"
#include "settings/PathText.h"
#include "settings/SettingsStore.h"
#include "settings/WindowHabits.h"
#include "ui/ArchiveSaveButton.h"
#include "ui/ArchiveSavePanel.h"
#include "ui/ContextMenu.h"

namespace qm {

namespace {

// Passes Habit.ini keys written as UTF-8 literals through ansiLiteral and returns a reference to
// its result.
const std::string& A(const char* utf8) {
    return ansiLiteral(utf8);
}
// Key in section ZERVA whose value "1" or "0" records whether the save button is shown; install
// reads it and toggleButton writes it.
const std::string& buttonShownKey() {
    return A("使用ZERVAMINI按键");
}

}  // namespace

// The one open document and the editor, as the save sees them.
class ArchiveFeature::DocumentPort : public ArchiveDocumentPort {
public:
    // Only a reference to the context is kept, so the context must outlive the port.
    explicit DocumentPort(const FeatureContext& context) : c_(context) {}
    std::string name() const override { return c_.document.name(); }
    int entryId() const override { return c_.document.archiveEntryId(); }
    void setEntryId(int id) override { c_.document.setArchiveEntryId(id); }
    // Builds a new entry's bytes from the editor's whole text with the document's save encoding,
    // byte-order mark and ANSI code page; when the result says utf8Instead, the document's own
    // save encoding is switched to UTF-8 as well.
    std::string newEntryBody() override {
        NewEntryBody body =
            qm::newEntryBody(c_.editor.wholeTextUtf8(), c_.document.saveEncoding(), c_.document.byteOrderMark(),
                             c_.settings.integer(SettingKey::AnsiCodePage));
        if (body.utf8Instead) c_.document.selectSaveEncoding(TextEncoding::Utf8);
        return std::move(body.bytes);
    }
    // The stamp lives only in this port, starting at 0; the saver reads and sets it, and nothing
    // here stores it in the document.
    long long entryStamp() const override { return stamp_; }
    void setEntryStamp(long long stamp) override { stamp_ = stamp; }
    // Always writes UTF-8 whatever the document's encoding; true only when the outcome is Written.
    bool writeTo(const std::filesystem::path& file) override {
        return c_.document.writeText(c_.editor.wholeTextUtf8(), file, TextEncoding::Utf8) == SaveOutcome::Written;
    }
    void markSaved() override { c_.document.markSaved(); }
    void link(int id, std::string_view name, std::string_view title) override {
        c_.document.linkArchiveEntry(id, name, title);
    }
    void showTitle(std::string_view title) override { c_.document.showArchiveTitle(title); }
    bool open(const std::filesystem::path& file) override { return c_.document.open(file, 0, OpenOrigin::User); }
    void replaceSelectionUtf8(std::string_view text) override { c_.editor.replaceSelectionUtf8(text); }

private:
    const FeatureContext& c_;
    long long stamp_ = 0;
};

// Neither timer starts here: openTimer_ starts at the end of install and hoverTimer_ in
// ensureButton, so no tick can run before context_ is set.
ArchiveFeature::ArchiveFeature() {
    openTimer_.setObjectName(QStringLiteral("监视Zerva时钟"));
    openTimer_.setInterval(100);
    connect(&openTimer_, &QTimer::timeout, this, &ArchiveFeature::takeOpenRequest);
    hoverTimer_.setInterval(100);
    connect(&hoverTimer_, &QTimer::timeout, this, &ArchiveFeature::hoverCheck);
}

// The QPointers are null if Qt has already deleted these widgets with their parent window, and
// deleting null does nothing.
ArchiveFeature::~ArchiveFeature() {
    delete browser_.data();
    delete panel_.data();
    delete button_.data();
}

namespace {
const char* const kFeatureProperty = "qm.archiveFeature";
}  // namespace

// Reads back the object install stored on the window; null when nothing was installed or the
// object is not an ArchiveFeature.
ArchiveFeature* ArchiveFeature::of(const QWidget& window) {
    return qobject_cast<ArchiveFeature*>(window.property(kFeatureProperty).value<QObject*>());
}

// context_ is set first because ensureButton and every hook below read it.
void ArchiveFeature::install(FeatureHost& host) {
    context_ = &host.context();
    const FeatureContext& c = *context_;
    c.window.setProperty(kFeatureProperty, QVariant::fromValue<QObject*>(this));
    archive_ = std::make_unique<TextArchive>(DataRoot::root(), c.habits.file(), c.prompt);
    saver_ = std::make_unique<ArchiveSaver>(
        *archive_, c.settings, c.prompt, systemArchiveClock(),
        ArchiveSaveHooks{.letEventsRun = [](int ms) { QApplication::processEvents(QEventLoop::AllEvents, ms); }});
    document_ = std::make_unique<DocumentPort>(c);
    // A restore killed by the last run is finished (or undone) before
    // anything shows the archive.
    archive_->recoverAtStart();
    browserModel_ = std::make_unique<ArchiveBrowserModel>(*archive_);
    host.provide(FeatureCommand::Archive, [this] { toggleBrowser(); });
    host.bindBuiltin(1006, [this] { toggleBrowser(); });

    // Offsets written by closing are read back here, before the button can be placed.
    const ButtonOffset offset = WindowHabits(c.habits).miniButtonOffset();
    placement_.offsetLeft = offset.left;
    placement_.offsetTop = offset.top;
    // With the key missing the default "1" applies, so the button shows.
    if (c.habits.read("ZERVA", buttonShownKey(), "1") == "1") ensureButton();
    c.window.installEventFilter(this);

    ContextMenuHooks& hooks = host.contextMenuHooks();
    // Pinned because the pointer is on the menu, not the button; the model is changed first and
    // then the panel reloads from it.
    hooks.archiveUseAsTitle = [this] {
        showPinnedPanel();
        // Names and tags are the archive's own GBK fields: a selection GBK
        // cannot hold goes in its reversible form.
        panelModel_.useAsName(textToAnsiText(context_->editor.selectedTextUtf8()));
        panel_->load();
    };
    hooks.archiveAddAsTag = [this] {
        showPinnedPanel();
        panelModel_.addAsTag(textToAnsiText(context_->editor.selectedTextUtf8()));
        panel_->load();
    };
    hooks.archiveSave = [this] { save(); };
    hooks.archiveButtonVisible = [this] { return buttonVisible(); };
    hooks.archiveToggleButton = [this] { toggleButton(); };
    hooks.archiveResetButton = [this] { resetButton(); };

    // Started last, so the first tick sees a finished setup.
    openTimer_.start();
}

// Creates the button once; if it is deleted the QPointer goes null and the next call makes a new
// one. A right-drag's distance is added to the placement offsets and the button is re-placed.
void ArchiveFeature::ensureButton() {
    if (button_) return;
    button_ = new ArchiveSaveButton(&context_->window);
    connect(button_, &QToolButton::clicked, this, [this] { save(); });
    connect(button_, &ArchiveSaveButton::dragged, this, [this](QPoint distance) {
        placement_.moved(distance.x(), distance.y());
        placeButton();
    });
    // With no skin button, applySkin falls back to the standard save icon at 28×28.
    button_->applySkin(skinButton_ ? &*skinButton_ : nullptr);
    placeButton();
    button_->show();
    button_->raise();
    hoverTimer_.start();
}

// The old skin button is dropped first, so a null skin leaves none behind; the button is re-placed
// because its size may have changed.
void ArchiveFeature::skinChanged(const InterfaceSkin* skin) {
    skinButton_.reset();
    if (skin) skinButton_ = skin->archiveButton;
    if (!button_) return;
    button_->applySkin(skinButton_ ? &*skinButton_ : nullptr);
    placeButton();
}

// Created hidden and filled once for the current document; showPanel refills it each time it
// shows.
void ArchiveFeature::ensurePanel() {
    if (panel_) return;
    panel_ = new ArchiveSavePanel(panelModel_, context_->settings, &context_->window);
    panelModel_.fillOnCreate(*archive_, *document_);
    panel_->load();
    panel_->hide();
}

// The placement is fed the current window size, button size and the editor's top inside the window
// (0 without a Scintilla widget) before left() and top() are asked.
void ArchiveFeature::placeButton() {
    if (!button_) return;
    QWidget& window = context_->window;
    placement_.windowWidth = window.width();
    placement_.windowHeight = window.height();
    placement_.buttonWidth = button_->width();
    placement_.buttonHeight = button_->height();
    auto* editor = window.findChild<ScintillaWidget*>();
    placement_.editorTop = editor ? editor->mapTo(&window, QPoint(0, 0)).y() : 0;
    button_->move(placement_.left(), placement_.top());
    button_->raise();
}

void ArchiveFeature::showPanel() {
    ensureButton();
    ensurePanel();
    panelModel_.fillOnShow(*archive_, *document_);
    panel_->load();
    // Left of the button with a 5 px gap, clamped at 0: button x 600 and panel width 300 give x
    // 295; button x 200 gives 0.
    panel_->move(std::max(0, button_->x() - 5 - panel_->width()), button_->y());
    panel_->show();
    panel_->raise();
}

void ArchiveFeature::showPinnedPanel() {
    showPanel();
    panelPinned_ = true;
}

// Lights the button while the pointer is over it and opens the panel on entry.
void ArchiveFeature::hoverCheck() {
    if (!button_ || !button_->isVisible()) return;
    const QPoint pointer = button_->mapFromGlobal(QCursor::pos());
    const bool inside = button_->rect().contains(pointer);
    button_->setActive(inside);
    const bool onPanel =
        panel_ && panel_->isVisible() && panel_->rect().contains(panel_->mapFromGlobal(QCursor::pos()));
    // Once the pointer has reached the button or the panel, the pin set by showPinnedPanel no
    // longer applies.
    if (inside || onPanel) panelPinned_ = false;  // seen: the hover rule takes over
    if (inside) {
        if (!panel_ || !panel_->isVisible()) showPanel();
        return;
    }
    // The panel stays while the pointer is on it or one of its fields has the focus.
    if (panel_ && panel_->isVisible() && !panelPinned_ && !onPanel &&
        !panel_->isAncestorOf(QApplication::focusWidget()))
        panel_->hide();
}

// Makes sure the button and panel exist and the panel is shown, then lets the saver work from the
// panel model's fields.
ArchiveSaver::Result ArchiveFeature::save() {
    ensureButton();
    ensurePanel();
    if (!panel_->isVisible()) showPanel();
    return saver_->save(*document_, panelModel_);
}

bool ArchiveFeature::buttonVisible() const {
    return button_ && button_->isVisible();
}

// A hidden button is also disabled, and hiding it hides the panel; the new state is written to
// Habit.ini.
void ArchiveFeature::toggleButton() {
    ensureButton();
    const bool show = !button_->isVisible();
    button_->setVisible(show);
    button_->setEnabled(show);
    if (!show && panel_) panel_->hide();
    panelPinned_ = false;
    context_->habits.write("ZERVA", buttonShownKey(), show ? "1" : "0");
}

// Shows and enables the button at zero offsets; the shown key in Habit.ini is not rewritten here.
void ArchiveFeature::resetButton() {
    ensureButton();
    button_->setEnabled(true);
    button_->show();
    placement_.offsetLeft = 0;
    placement_.offsetTop = 0;
    placeButton();
}

// Cheap return on idle ticks; the panel's name is cleared and the panel reloaded only when
// qm::takeOpenRequest reports that it took the request.
void ArchiveFeature::takeOpenRequest() {
    if (!openRequest_.pending()) return;
    const bool fragmentMode = context_->habits.read("ZERVA", A("文本片段模式"), "0") == "1";
    if (!qm::takeOpenRequest(openRequest_, fragmentMode, *document_, context_->settings)) return;
    ensureButton();
    ensurePanel();
    panelModel_.name.clear();
    panel_->load();
}

// The first call creates and shows the browser; later calls toggle it, and a deleted browser is
// rebuilt because the QPointer goes null.
void ArchiveFeature::toggleBrowser() {
    if (browser_) {
        browser_->toggle();
        return;
    }
    const FeatureContext& c = *context_;
    browser_ = new ArchiveBrowser(ArchiveBrowserPorts{*archive_, *browserModel_, c.habits, c.prompt, c.files,
                                                      c.clipboard, openRequest_, DataRoot::root()},
                                  &c.window);
    browser_->show();
    browser_->raise();
}

// Only an existing panel is refilled; a panel created later is filled by ensurePanel.
void ArchiveFeature::documentOpened() {
    // A document from a file is a new panel's business: its name, no stars, no tags.
    if (panel_) {
        panelModel_.fillOnCreate(*archive_, *document_);
        panel_->load();
    }
}

// Saves the offsets so install can restore them on the next start.
void ArchiveFeature::closing() {
    WindowHabits(context_->habits).writeMiniButtonOffset({placement_.offsetLeft, placement_.offsetTop});
    if (panel_) panel_->hide();
    if (browser_) browser_->close();
}

// context_ is null before install; the event is always passed on.
bool ArchiveFeature::eventFilter(QObject* watched, QEvent* event) {
    if (context_ && watched == &context_->window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeButton();
    return QObject::eventFilter(watched, event);
}

}  // namespace qm
