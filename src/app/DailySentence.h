#pragma once
// The daily sentence shown in an empty editor at start: one text picked at
// random, replaced on a few dates, followed by a line that tells how to
// switch it off.

#include <functional>
#include <string>
#include <vector>

#include "app/LocalDate.h"

namespace qm {

class DocumentSession;
class EditorAccess;

// Picks an index below `count`; the program seeds it from the clock.
using RandomBelow = std::function<int(int count)>;

class DailySentence {
public:
    // The built-in texts, Ansi.
    static const std::vector<std::string>& texts();
    // The whole editor text for `date`: the sentence (or the date's own) and
    // the closing line, Ansi.
    static std::string textFor(const LocalDate& date, const RandomBelow& random);
    // Puts the text into the editor and marks the document saved, so closing
    // asks nothing.
    static void show(EditorAccess& editor, DocumentSession& document, const LocalDate& date, const RandomBelow& random);
};

// A random source seeded from the clock.
RandomBelow clockSeededRandom();

}  // namespace qm
