#include "platform/ScintillaWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QColor>
#include <QPalette>
#include <algorithm>
#include <string>

#include "editor/CharIndex.h"

namespace qm {
namespace {

// QScintilla registers a factory that gives every QsciScintillaBase a text
// interface which, after every repaint and edit, counts the characters from
// the start of the text to the caret. Qt asks the factories for the most
// derived class first, so this one wins for ScintillaWidget wherever it is
// installed. Screen readers get the widget without its text interface.
QAccessibleInterface* plainAccessible(const QString& key, QObject* object) {
    if (object && object->isWidgetType() && key == QLatin1String(ScintillaWidget::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

// Called in the base-class initialiser, before any accessible object of the
// widget can exist.
QWidget* withPlainAccessible(QWidget* parent) {
    static const bool installed = [] {
        QAccessible::installFactory(plainAccessible);
        return true;
    }();
    (void)installed;
    return parent;
}

QColor fromWindowsColour(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

ScintillaWidget::ScintillaWidget(QWidget* parent) : QsciScintilla(withPlainAccessible(parent)) {
    switchToNewDocument(SC_DOCUMENTOPTION_STYLES_NONE, false);
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
    SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_CRLF));
    // Only the notifications the program uses, and none that carries the
    // inserted text: every other kind would be copied on each edit. (The
    // mask is compared with the whole modification type, so it must hold
    // no SC_PERFORMED_* or undo/redo bits.)
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    plainLexer_ = static_cast<int>(SendScintilla(SCI_GETLEXER));
    usualLayoutCache_ = static_cast<int>(SendScintilla(SCI_GETLAYOUTCACHE));

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &ScintillaWidget::onModified);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &ScintillaWidget::onUpdateUi);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &ScintillaWidget::characterTyped);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &ScintillaWidget::onStyleNeeded);
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] {
        if (!modifiedBeforeSwitch_) emit savePointReached();
    });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, &ScintillaWidget::savePointLeft);
}

void ScintillaWidget::onModified(int pos, int type, const char*, int length, int, int, int, int, int, int) {
    if (type & SC_MOD_BEFOREINSERT) {
        ++changeCount_;
        if (longLineLayout_) noteInsert(pos, length);
        emit beforeInsert(pos, length);
    } else if (type & SC_MOD_BEFOREDELETE) {
        ++changeCount_;
        if (longLineLayout_) noteDelete(pos, length);
        emit beforeDelete(pos, length);
    }
}

// ---- very long lines

namespace {

// Where a position of the text lands after an insertion or a deletion.
EditorPos afterInsert(EditorPos pos, EditorPos at, EditorPos length) {
    return pos > at ? pos + length : pos;
}
EditorPos afterDelete(EditorPos pos, EditorPos at, EditorPos length) {
    if (pos <= at) return pos;
    return pos >= at + length ? pos - length : at;
}

}  // namespace

void ScintillaWidget::noteInsert(EditorPos pos, EditorPos length) {
    // Bytes inserted at the end of the styled range are not styled yet.
    styledTo_ = afterInsert(styledTo_, pos, length);
    if (changedFrom_ < 0) {
        changedFrom_ = pos;
        changedTo_ = pos + length;
        return;
    }
    changedFrom_ = std::min(afterInsert(changedFrom_, pos, length), pos);
    changedTo_ = std::max(afterInsert(changedTo_, pos, length), pos + length);
}

void ScintillaWidget::noteDelete(EditorPos pos, EditorPos length) {
    styledTo_ = afterDelete(styledTo_, pos, length);
    if (changedFrom_ < 0) {
        changedFrom_ = changedTo_ = pos;
        return;
    }
    changedFrom_ = std::min(afterDelete(changedFrom_, pos, length), pos);
    changedTo_ = std::max(afterDelete(changedTo_, pos, length), pos);
}

// Every line of kLongLineBytes or more holds a multiple of kLongLineBytes,
// so one look per multiple finds it without reading the text.
bool ScintillaWidget::hasLongLine() const {
    const EditorPos length = textLength();
    for (EditorPos probe = 0; probe < length; probe += kLongLineBytes) {
        const auto line = static_cast<unsigned long>(lineFromPos(probe));
        const EditorPos start = SendScintilla(SCI_POSITIONFROMLINE, line);
        if (SendScintilla(SCI_GETLINEENDPOSITION, line) - start >= kLongLineBytes) return true;
    }
    return false;
}

void ScintillaWidget::chooseLineLayout(bool mayReplaceDocument) {
    const bool longLines = hasLongLine();
    if (longLines && !hasStyleBuffer()) {
        if (!mayReplaceDocument) return;
        useStyledDocument();
    }
    setLongLineLayout(longLines);
}

void ScintillaWidget::setLongLineLayout(bool on) {
    styledTo_ = -1;  // no pieces before the first edit
    changedFrom_ = changedTo_ = -1;
    if (!on && !longLineLayout_) return;
    longLineLayout_ = on;
    SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(on ? SC_WRAP_CHAR : SC_WRAP_NONE));
    // The long line's layout is kept while it is on screen, not only while
    // the caret is on it.
    SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(on ? SC_CACHE_PAGE : usualLayoutCache_));
    // Room for every piece of the text twice over (an entry holds one
    // piece's measures); Scintilla's own size without pieces.
    constexpr EditorPos kUsualCache = 1024, kLargestCache = EditorPos{1} << 20;
    const EditorPos entries =
        on ? std::clamp(textLength() / (kPieceBytes - 4) * 2, kUsualCache, kLargestCache) | 1 : kUsualCache;
    SendScintilla(SCI_SETPOSITIONCACHE, static_cast<unsigned long>(entries));
}

// The container's styling request of a plain document. The edited ranges get
// new pieces, together with the pieces they touch; then the text up to the
// end of the requested line, which is laid out whole. Pieces elsewhere keep
// their styles, which move with their text, so their measures stay cached.
void ScintillaWidget::onStyleNeeded(int position) {
    if (!longLineLayout_ || !hasStyleBuffer()) return;
    const EditorPos length = textLength();
    // Until the first edit the text keeps Scintilla's own longer pieces,
    // which measure several times faster: a text that is only read opens
    // as fast as it would without pieces. The first edit pays for the
    // short ones, and the edits after it find them in the cache.
    if (styledTo_ < 0) {
        if (changedFrom_ < 0) {
            SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(std::clamp<EditorPos>(position, 0, length)), 0L);
            return;
        }
        styledTo_ = 0;
        changedFrom_ = changedTo_ = -1;
    }
    auto styleAt = [this](EditorPos pos) {
        return static_cast<int>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    };
    if (changedFrom_ >= 0) {
        // The changed range with the pieces it touches, looked at up to one
        // byte past the longest piece.
        constexpr EditorPos kReach = kPieceBytes + 2;
        EditorPos from = std::clamp<EditorPos>(changedFrom_, 0, length);
        EditorPos to = std::clamp<EditorPos>(changedTo_, from, length);
        if (from > 0) {
            const int before = styleAt(from - 1);
            const EditorPos limit = std::max<EditorPos>(0, from - kReach);
            while (from > limit && styleAt(from - 1) == before) --from;
        }
        if (to < length && to < styledTo_) {
            const int after = styleAt(to);
            const EditorPos limit = std::min<EditorPos>(length, to + kReach);
            while (to < limit && styleAt(to) == after) ++to;
        }
        // A few characters typed into a piece or next to it usually leave
        // every piece short: new styles would only make the line be laid
        // out once more.
        bool short_ = to - from <= 4 * kReach;
        for (EditorPos pos = from, run = 0, style = -1; short_ && pos < to; ++pos) {
            const int at = styleAt(pos);
            run = at == style ? run + 1 : 1;
            style = at;
            short_ = run <= kPieceBytes + 1;
        }
        if (!short_) styleInPieces(from, to);
        if (from <= styledTo_) styledTo_ = std::max(styledTo_, to);
        changedFrom_ = changedTo_ = -1;
    }
    const auto line = static_cast<unsigned long>(lineFromPos(position));
    const EditorPos end = std::clamp<EditorPos>(SendScintilla(SCI_GETLINEENDPOSITION, line), position, length);
    if (styledTo_ < end) {
        styleInPieces(styledTo_, end);
        styledTo_ = end;
    }
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(std::clamp<EditorPos>(position, 0, length)), 0L);
}

void ScintillaWidget::styleInPieces(EditorPos start, EditorPos end) {
    if (end <= start) return;
    const std::string_view bytes = rangeUtf8(start, end);
    auto styleAt = [this](EditorPos pos) {
        return static_cast<char>(SendScintilla(SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    };
    // Neighbouring pieces of one style would be measured as one.
    auto unlike = [](char a, char b) {
        char style = 0;
        while (style == a || style == b) ++style;
        return style;
    };
    const char outsideBefore = start > 0 ? styleAt(start - 1) : char{-1};
    const char outsideAfter = end < textLength() ? styleAt(end) : char{-1};
    std::string styles(bytes.size(), '\0');
    char previous = outsideBefore, current = unlike(outsideBefore, -1);
    std::size_t pieceStart = 0;
    for (std::size_t i = 1; i <= bytes.size(); ++i) {
        const bool atEnd = i == bytes.size();
        // A piece ends before the first character that starts four bytes
        // short of the longest piece (a character has at most four), or at
        // the longest piece in bytes that are not UTF-8.
        const bool cut =
            atEnd || (i - pieceStart >= kPieceBytes - 4 && !isUtf8Continuation(static_cast<unsigned char>(bytes[i]))) ||
            i - pieceStart >= kPieceBytes;
        if (!cut) continue;
        if (atEnd) current = unlike(previous, outsideAfter);
        std::fill(styles.begin() + static_cast<std::ptrdiff_t>(pieceStart),
                  styles.begin() + static_cast<std::ptrdiff_t>(i), current);
        previous = current;
        current = unlike(previous, -1);
        pieceStart = i;
    }
    SendScintilla(SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    SendScintilla(SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()), styles.data());
}

// ---- documents

// Scintilla keeps these per document; a new document would fall back to the
// defaults (LF line ends, no code page) without them.
void* ScintillaWidget::switchToNewDocument(int options, bool keepPrevious) {
    struct Setting {
        int get, set;
        long value = 0;
    };
    Setting settings[] = {{SCI_GETCODEPAGE, SCI_SETCODEPAGE},
                          {SCI_GETEOLMODE, SCI_SETEOLMODE},
                          {SCI_GETTABWIDTH, SCI_SETTABWIDTH},
                          {SCI_GETINDENT, SCI_SETINDENT},
                          {SCI_GETUSETABS, SCI_SETUSETABS},
                          {SCI_GETTABINDENTS, SCI_SETTABINDENTS},
                          {SCI_GETBACKSPACEUNINDENTS, SCI_SETBACKSPACEUNINDENTS},
                          {SCI_GETREADONLY, SCI_SETREADONLY}};
    for (Setting& setting : settings) setting.value = SendScintilla(setting.get);
    void* previous = keepPrevious ? SendScintillaPtrResult(SCI_GETDOCPOINTER) : nullptr;
    if (previous) SendScintilla(SCI_ADDREFDOCUMENT, 0UL, previous);
    // Created with one reference, which the view adds to; the view's is the only one kept.
    auto* created = reinterpret_cast<void*>(SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(options)));
    SendScintilla(SCI_SETDOCPOINTER, 0UL, created);
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, created);
    for (const Setting& setting : settings) SendScintilla(setting.set, static_cast<unsigned long>(setting.value));
    return previous;
}

bool ScintillaWidget::hasStyleBuffer() const {
    return (SendScintilla(SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

// The plain document stays alive until its text is copied; for the copy's
// time both exist, which costs little for the source files that are coloured.
void ScintillaWidget::useStyledDocument() {
    if (hasStyleBuffer()) return;
    const EditorPos length = textLength();
    const EditorPos anchor = anchorPos();
    const EditorPos caret = caretPos();
    const LineNumber firstLine = topVisibleLine();
    const long xOffset = SendScintilla(SCI_GETXOFFSET);
    const bool modified = modifiedSinceSavePoint();
    const char* text = length > 0 ? static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)) : nullptr;

    void* plain = switchToNewDocument(SC_DOCUMENTOPTION_DEFAULT, true);
    if (length > 0) {
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
        SendScintilla(SCI_ALLOCATE,
                      static_cast<unsigned long>(length + std::max<EditorPos>(EditorPos{1} << 16, length / 32)));
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(length), text);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    }
    SendScintilla(SCI_RELEASEDOCUMENT, 0UL, plain);
    modifiedBeforeSwitch_ = modified;
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), static_cast<long>(caret));
    setTopVisibleLine(firstLine);
    SendScintilla(SCI_SETXOFFSET, static_cast<unsigned long>(xOffset));
}

void ScintillaWidget::setLexer(QsciLexer* lexer) {
    if (lexer) useStyledDocument();
    QsciScintilla::setLexer(lexer);
}

void ScintillaWidget::onUpdateUi(int updated) {
    const bool contentChanged = (updated & SC_UPDATE_CONTENT) != 0;
    if (contentChanged) updateLineNumberMargin();
    // Scintilla scrolls to the caret before a changed long line is wrapped
    // again (while it is drawn), that is to where the caret was on the line's
    // old wrapping: after an edit or a caret move the caret is brought into
    // view once the wrapping is known.
    if (longLineLayout_ && (updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)) != 0) {
        const auto caret = static_cast<unsigned long>(caretPos());
        const long y = SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret);
        const long height = SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(lineFromPos(caretPos())));
        if (y < 0 || y + height > viewport()->height()) SendScintilla(SCI_SCROLLCARET);
    }
    emit displayUpdated(contentChanged);
}

EditorPos ScintillaWidget::clampPos(EditorPos pos) const {
    return std::clamp<EditorPos>(pos, 0, textLength());
}

// ---- text

std::string_view ScintillaWidget::textUtf8() const {
    const EditorPos length = textLength();
    if (length == 0) return {};
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {bytes, static_cast<size_t>(length)};
}

std::string_view ScintillaWidget::rangeUtf8(EditorPos start, EditorPos end) const {
    start = clampPos(start);
    end = clampPos(end);
    if (end <= start) return {};
    const long pointer =
        SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(end - start));
    return {reinterpret_cast<const char*>(pointer), static_cast<size_t>(end - start)};
}

EditorPos ScintillaWidget::textLength() const {
    return SendScintilla(SCI_GETLENGTH);
}

// Ranges that end at the gap or start there are read where they lie.
std::pair<std::string_view, std::string_view> ScintillaWidget::textInTwoParts() const {
    const EditorPos length = textLength();
    const EditorPos gap = std::clamp<EditorPos>(SendScintilla(SCI_GETGAPPOSITION), 0, length);
    return {rangeUtf8(0, gap), rangeUtf8(gap, length)};
}

// A view of the widget's own text would be freed or moved by the change it
// is meant for. The text lies between the pointers of its two ends, wherever
// the gap is, and asking for empty ranges moves nothing.
bool ScintillaWidget::pointsIntoBuffer(std::string_view bytes) const {
    if (bytes.empty()) return false;
    const auto first = static_cast<uintptr_t>(SendScintilla(SCI_GETRANGEPOINTER, 0UL, 0L));
    const auto last =
        static_cast<uintptr_t>(SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(textLength()), 0L));
    const auto at = reinterpret_cast<uintptr_t>(bytes.data());
    return at >= first && at <= last;
}

// SCI_CLEARALL and SCI_APPENDTEXT take the bytes with their length: no
// terminating NUL needed, NUL bytes kept, no QString on the way. Without
// undo collection the widget keeps no second copy of the text.
//
// The buffer is allocated first with room to spare: appended into an exact
// fit, a large text would be copied into a new buffer a few keystrokes
// later (a second or more for 100 MB, most of it page faults).
void ScintillaWidget::replaceAllUtf8(std::string_view utf8, UndoMode undo) {
    std::string own;
    if (pointsIntoBuffer(utf8)) utf8 = own.assign(utf8);
    if (undo == UndoMode::Reset)
        SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    else
        SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_CLEARALL);
    if (!utf8.empty()) {
        const size_t room = std::max<size_t>(size_t{1} << 16, utf8.size() / 32);
        SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(utf8.size() + room));
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
    }
    if (undo == UndoMode::Reset) {
        SendScintilla(SCI_EMPTYUNDOBUFFER);
        SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    } else {
        SendScintilla(SCI_ENDUNDOACTION);
    }
    chooseLineLayout(undo == UndoMode::Reset);
}

// A new document rather than an emptied one: the old text, its styles and
// its undo history are freed before the new text grows, and the text is
// plain again until colouring asks for styles.
void ScintillaWidget::beginNewText(std::size_t expectedBytes) {
    switchToNewDocument(SC_DOCUMENTOPTION_STYLES_NONE, false);
    setLongLineLayout(false);
    modifiedBeforeSwitch_ = false;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    if (expectedBytes > 0) {
        const std::size_t room = std::max<std::size_t>(std::size_t{1} << 16, expectedBytes / 32);
        SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(expectedBytes + room));
    }
}

void ScintillaWidget::appendNewText(std::string_view utf8) {
    if (!utf8.empty()) SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(utf8.size()), utf8.data());
}

void ScintillaWidget::endNewText() {
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    chooseLineLayout(true);
    SendScintilla(SCI_GOTOPOS, 0UL);
}

void ScintillaWidget::replaceSelectionUtf8(std::string_view utf8) {
    std::string own;
    if (pointsIntoBuffer(utf8)) utf8 = own.assign(utf8);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(utf8.size()), utf8.empty() ? "" : utf8.data());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
}

// ---- caret and selection

EditorPos ScintillaWidget::caretPos() const {
    return SendScintilla(SCI_GETCURRENTPOS);
}
EditorPos ScintillaWidget::anchorPos() const {
    return SendScintilla(SCI_GETANCHOR);
}
EditorPos ScintillaWidget::selectionStartPos() const {
    return SendScintilla(SCI_GETSELECTIONSTART);
}
EditorPos ScintillaWidget::selectionEndPos() const {
    return SendScintilla(SCI_GETSELECTIONEND);
}

void ScintillaWidget::selectRange(EditorPos anchor, EditorPos caret) {
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(clampPos(anchor)), static_cast<long>(clampPos(caret)));
}

void ScintillaWidget::placeCaret(EditorPos pos) {
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(clampPos(pos)));
}

void ScintillaWidget::selectWholeText() {
    SendScintilla(SCI_SELECTALL);
}

// ---- lines and view

LineNumber ScintillaWidget::lineCount() const {
    return SendScintilla(SCI_GETLINECOUNT);
}

LineNumber ScintillaWidget::lineFromPos(EditorPos pos) const {
    return SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(clampPos(pos)));
}

EditorPos ScintillaWidget::posFromLine(LineNumber line) const {
    return SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(std::max<LineNumber>(line, 0)));
}

// Scintilla counts the lines on screen, which differ from the text's lines
// where lines are wrapped.
LineNumber ScintillaWidget::topVisibleLine() const {
    return SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(SendScintilla(SCI_GETFIRSTVISIBLELINE)));
}

void ScintillaWidget::setTopVisibleLine(LineNumber line) {
    const long onScreen =
        SendScintilla(SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(std::max<LineNumber>(line, 0)));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(onScreen));
}

LineNumber ScintillaWidget::linesOnScreen() const {
    return SendScintilla(SCI_LINESONSCREEN);
}

void ScintillaWidget::scrollLines(LineNumber lines) {
    SendScintilla(SCI_LINESCROLL, 0UL, static_cast<long>(lines));
}

void ScintillaWidget::goToLine(LineNumber line) {
    SendScintilla(SCI_GOTOLINE, static_cast<unsigned long>(std::max<LineNumber>(line, 0)));
}

// ---- history

void ScintillaWidget::undoEdit() {
    SendScintilla(SCI_UNDO);
}
void ScintillaWidget::redoEdit() {
    SendScintilla(SCI_REDO);
}
bool ScintillaWidget::canUndoEdit() const {
    return SendScintilla(SCI_CANUNDO) != 0;
}
bool ScintillaWidget::canRedoEdit() const {
    return SendScintilla(SCI_CANREDO) != 0;
}
void ScintillaWidget::clearUndoHistory() {
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void ScintillaWidget::markSavePoint() {
    modifiedBeforeSwitch_ = false;
    SendScintilla(SCI_SETSAVEPOINT);
}

bool ScintillaWidget::modifiedSinceSavePoint() const {
    return modifiedBeforeSwitch_ || SendScintilla(SCI_GETMODIFY) != 0;
}

void ScintillaWidget::takeFocus() {
    setFocus(Qt::OtherFocusReason);
}

// ---- appearance

void ScintillaWidget::setStyle(int number, const EditorFont& font, int colour, int background) {
    if (!font.faceUtf8.empty()) SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(number), font.faceUtf8.c_str());
    if (font.pointSize > 0)
        SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(number), static_cast<long>(font.pointSize));
    SendScintilla(SCI_STYLESETBOLD, static_cast<unsigned long>(number), static_cast<long>(font.bold));
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(number), static_cast<long>(colour));
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(number), static_cast<long>(background));
}

void ScintillaWidget::applyStyle(const EditorStyle& style) {
    setStyle(STYLE_DEFAULT, style.textFont, style.textColour, style.textBackground);
    setStyle(0, style.textFont, style.textColour, style.textBackground);
    // The pieces of a long-line layout look like plain text; a lexer sets its own styles.
    if (lexer() == plainLexer_)
        for (int piece = 1; piece < kPieceStyles; ++piece)
            setStyle(piece, style.textFont, style.textColour, style.textBackground);
    setStyle(STYLE_LINENUMBER, style.lineNumberFont, style.lineNumberColour, style.lineNumberBackground);

    SendScintilla(SCI_SETSELFORE, 1UL, static_cast<long>(style.selectionColour));
    SendScintilla(SCI_SETSELBACK, 1UL, static_cast<long>(style.selectionBackground));
    SendScintilla(SCI_SETCARETFORE, static_cast<unsigned long>(style.caretColour));
    SendScintilla(SCI_SETCARETWIDTH, static_cast<unsigned long>(std::clamp(style.caretWidth, 1, 3)));

    QPalette colours = palette();
    colours.setColor(QPalette::Window, fromWindowsColour(style.widgetBackground));
    colours.setColor(QPalette::Base, fromWindowsColour(style.widgetBackground));
    setPalette(colours);

    // With the program's own menu the widget only reports the request
    // (customContextMenuRequested) and shows nothing itself.
    setContextMenuPolicy(style.widgetContextMenu ? Qt::DefaultContextMenu : Qt::CustomContextMenu);

    showLineNumbers_ = style.showLineNumbers;
    lineNumberExtraWidth_ = std::max(0, style.lineNumberExtraWidth);
    lineNumberMarginWidth_ = -1;
    updateLineNumberMargin();
}

void ScintillaWidget::applyLexer(const LexerSetup& setup, const EditorStyle& base) {
    SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(plainLexer_));
    SendScintilla(SCI_STYLERESETDEFAULT);
    applyStyle(base);
    SendScintilla(SCI_STYLECLEARALL);  // every style from the default one
    applyStyle(base);                  // the line numbers' own style again
    if (setup.lexer == LexerSetup::kPlain) {
        SendScintilla(SCI_CLEARDOCUMENTSTYLE);
        return;
    }
    // Plain documents have no style bytes; a lexer needs them.
    useStyledDocument();
    // Style bits need no message: Scintilla keeps a whole byte per style.
    SendScintilla(SCI_SETLEXER, static_cast<unsigned long>(setup.lexer));
    for (const LexerStyle& style : setup.styles) {
        const auto id = static_cast<uintptr_t>(style.styleId);
        SendScintilla(SCI_STYLESETFORE, id, static_cast<long>(style.foreground));
        SendScintilla(SCI_STYLESETBACK, id, static_cast<long>(style.background));
        if (!style.fontUtf8.empty()) SendScintilla(SCI_STYLESETFONT, id, style.fontUtf8.c_str());
        if (style.pointSize > 0) SendScintilla(SCI_STYLESETSIZE, id, static_cast<long>(style.pointSize));
        SendScintilla(SCI_STYLESETBOLD, id, static_cast<long>(style.bold));
        SendScintilla(SCI_STYLESETITALIC, id, static_cast<long>(style.italic));
        SendScintilla(SCI_STYLESETUNDERLINE, id, static_cast<long>(style.underline));
    }
    for (const auto& [set, words] : setup.keywords)
        SendScintilla(SCI_SETKEYWORDS, static_cast<uintptr_t>(set), words.c_str());
    // A language's table may name the margin's style; the margin keeps the settings' look.
    setStyle(STYLE_LINENUMBER, base.lineNumberFont, base.lineNumberColour, base.lineNumberBackground);
}

int ScintillaWidget::lexer() const {
    return static_cast<int>(SendScintilla(SCI_GETLEXER));
}

// As wide as the text of the line count plus 12 pixels, then a blank margin
// of the configured width; both hidden when line numbers are off.
void ScintillaWidget::updateLineNumberMargin() {
    int width = 0;
    if (showLineNumbers_) {
        const std::string count = std::to_string(lineCount());
        width =
            static_cast<int>(SendScintilla(SCI_TEXTWIDTH, static_cast<uintptr_t>(STYLE_LINENUMBER), count.c_str())) +
            12;
    }
    if (width == lineNumberMarginWidth_) return;
    lineNumberMarginWidth_ = width;
    SendScintilla(SCI_SETMARGINTYPEN, 0UL, static_cast<long>(SC_MARGIN_NUMBER));
    SendScintilla(SCI_SETMARGINWIDTHN, 0UL, static_cast<long>(width));
    SendScintilla(SCI_SETMARGINTYPEN, 1UL, static_cast<long>(SC_MARGIN_SYMBOL));
    SendScintilla(SCI_SETMARGINMASKN, 1UL, 0L);
    SendScintilla(SCI_SETMARGINWIDTHN, 1UL, static_cast<long>(showLineNumbers_ ? lineNumberExtraWidth_ : 0));
}

// ---- input method

// Input methods ask for the text around the caret on focus and during
// composition. The stock answer is the caret's whole paragraph (a whole file
// without blank lines) with a byte offset; this one is the caret's line,
// limited to kSurroundingBytes either side, with UTF-16 offsets into it.
QVariant ScintillaWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImSurroundingText:
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
        case Qt::ImCurrentSelection:
            break;
        case Qt::ImTextBeforeCursor:
        case Qt::ImTextAfterCursor:
            return {};
        default:
            return QsciScintilla::inputMethodQuery(query);
    }
    const EditorPos caret = caretPos();
    const LineNumber line = lineFromPos(caret);
    const EditorPos lineStart = posFromLine(line);
    const EditorPos lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    EditorPos start = std::max(lineStart, caret - kSurroundingBytes);
    EditorPos end = std::min(lineEnd, caret + kSurroundingBytes);
    auto insideCharacter = [this](EditorPos pos) {
        return isUtf8Continuation(static_cast<unsigned char>(rangeUtf8(pos, pos + 1)[0]));
    };
    while (start > lineStart && insideCharacter(start)) --start;
    while (end < lineEnd && insideCharacter(end)) ++end;
    const EditorPos anchor = std::clamp(anchorPos(), start, end);

    auto units = [this, start](EditorPos pos) {
        return static_cast<int>(
            SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(start), static_cast<long>(pos)));
    };
    switch (query) {
        case Qt::ImSurroundingText: {
            const std::string_view bytes = rangeUtf8(start, end);
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
        case Qt::ImCursorPosition:
            return units(caret);
        case Qt::ImAnchorPosition:
            return units(anchor);
        default: {
            const std::string_view bytes = rangeUtf8(std::min(caret, anchor), std::max(caret, anchor));
            return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        }
    }
}

namespace {

unsigned long scintillaEolMode(LineBreakKind kind) {
    switch (kind) {
        case LineBreakKind::Unix:
            return QsciScintillaBase::SC_EOL_LF;
        case LineBreakKind::Mac:
            return QsciScintillaBase::SC_EOL_CR;
        default:
            return QsciScintillaBase::SC_EOL_CRLF;
    }
}

}  // namespace

void ScintillaWidget::setLineBreakKind(LineBreakKind kind, bool convertExisting) {
    SendScintilla(SCI_SETEOLMODE, scintillaEolMode(kind));
    if (convertExisting) SendScintilla(SCI_CONVERTEOLS, scintillaEolMode(kind));
}

LineBreakKind ScintillaWidget::lineBreakKind() const {
    switch (SendScintilla(SCI_GETEOLMODE)) {
        case SC_EOL_LF:
            return LineBreakKind::Unix;
        case SC_EOL_CR:
            return LineBreakKind::Mac;
        default:
            return LineBreakKind::Windows;
    }
}

void ScintillaWidget::setShowLineEnds(bool on) {
    SendScintilla(SCI_SETVIEWEOL, on ? 1UL : 0UL);
}

void ScintillaWidget::setShowWhitespace(bool on) {
    SendScintilla(SCI_SETVIEWWS, static_cast<unsigned long>(on ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE));
}

void ScintillaWidget::setReadOnly(bool on) {
    SendScintilla(SCI_SETREADONLY, on ? 1UL : 0UL);
}

bool ScintillaWidget::readOnly() const {
    return SendScintilla(SCI_GETREADONLY) != 0;
}

}  // namespace qm
