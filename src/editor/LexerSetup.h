#pragma once
// What the editor widget is told when code colouring chooses a language:
// Scintilla's lexer number, its style values and keyword sets, as plain
// values. Colours are Windows colour values (0x00BBGGRR).
//
// The widget applies a setup in one place (ScintillaWidget::applyLexer), so
// how its documents keep style bytes can change without touching callers.

#include <string>
#include <vector>

namespace qm {

struct LexerStyle {
    int styleId = 0;
    int foreground = 0;
    int background = 0xFFFFFF;
    std::string fontUtf8;  // empty: the widget's default face
    int pointSize = 0;     // 0 or less: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const LexerStyle&) const = default;
};

struct LexerSetup {
    // Scintilla lexer numbers (SCLEX_*); 0 means plain text, no lexer.
    static constexpr int kPlain = 0;
    static constexpr int kCpp = 3;
    static constexpr int kHtml = 4;
    static constexpr int kPerl = 6;

    int lexer = kPlain;
    int styleBits = 0;
    std::vector<LexerStyle> styles;
    // Keyword set number and its space-separated words (UTF-8).
    std::vector<std::pair<int, std::string>> keywords;

    bool operator==(const LexerSetup&) const = default;
};

}  // namespace qm
