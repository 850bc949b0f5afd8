/*
 * Implements the script's string functions on UTF-16. Each Ansi argument goes through UTF-8 into
 * an icu::UnicodeString (fromAnsi), the work is done by Utf16StringHelpers, and text results go
 * back the same way (toAnsi). Positions are 1-based and clamped instead of failing. sort() splits
 * at the separator and orders the pieces with a per-thread pinyin collator, or by code units when
 * none can be loaded.
 */
#include "editor/ScriptStringHelpers.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "codec/TextCodec.h"

namespace qm {

namespace {

icu::UnicodeString fromAnsi(std::string_view ansi) {
    return icu::UnicodeString::fromUTF8(ansiToUtf8(ansi));
}

std::string toAnsi(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8ToAnsi(utf8);
}

}  // namespace

// One collator per thread: building one loads the tailoring data, and a
// collator must not be shared between threads while it compares.
const icu::Collator* pinyinCollator() {
    // A thread_local is built by the first call on each thread and kept for that thread's
    // lifetime.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("zh@collation=pinyin"), status));
        // A failed load leaves a null pointer, which sort() turns into code-unit comparison.
        if (U_FAILURE(status)) return std::unique_ptr<icu::Collator>();
        // CLDR's Chinese order puts Han before every other script; the
        // desktop's Chinese sort that users know puts digits and Latin
        // letters first and Han after them, in pinyin order. Dropping the
        // script reordering keeps the pinyin tailoring with the root order
        // of scripts.
        const int32_t rootOrder[] = {UCOL_REORDER_CODE_NONE};
        made->setReorderCodes(rootOrder, 1, status);
        return made;
    }();
    return collator.get();
}

long long Utf16StringHelpers::length(const icu::UnicodeString& text) {
    return text.length();
}

icu::UnicodeString Utf16StringHelpers::mid(const icu::UnicodeString& text, long long start, long long count) {
    if (count <= 0) return {};
    const long long length = text.length();
    // 1-based, end exclusive; start + count saturates instead of overflowing.
    const long long from = std::max(start, 1LL);
    const long long end = (start > 0 && count > LLONG_MAX - start) ? LLONG_MAX : start + count;
    // Worked cases on "abcde": start 0, count 3 gives from 1, to 3, so "ab"; start 4, count 10
    // clamps to at 6 (length + 1), so "de".
    const long long to = std::min(end, length + 1);
    if (from >= to) return {};
    return icu::UnicodeString(text, static_cast<int32_t>(from - 1), static_cast<int32_t>(to - from));
}

icu::UnicodeString Utf16StringHelpers::left(const icu::UnicodeString& text, long long count) {
    return mid(text, 1, count);
}

icu::UnicodeString Utf16StringHelpers::right(const icu::UnicodeString& text, long long count) {
    if (count <= 0) return {};
    const int32_t length = text.length();
    // taken never exceeds the length, so a count past the text gives all of it; count 2 on "abcde"
    // starts at index 3 and gives "de".
    const int32_t taken = static_cast<int32_t>(std::min<long long>(count, length));
    return icu::UnicodeString(text, length - taken);
}

long long Utf16StringHelpers::find(const icu::UnicodeString& text, const icu::UnicodeString& needle, long long start) {
    const long long from = std::max(start, 1LL);
    // A start past the last position finds nothing, even for an empty needle; in an empty text
    // every start does.
    if (from > text.length()) return 0;
    if (needle.isEmpty()) return from;
    const int32_t index = text.indexOf(needle, static_cast<int32_t>(from - 1));
    // indexOf is 0-based, so 1 is added; its -1 for absent becomes 0.
    return index < 0 ? 0 : index + 1;
}

long long Utf16StringHelpers::findLast(const icu::UnicodeString& text, const icu::UnicodeString& needle) {
    if (text.isEmpty()) return 0;
    if (needle.isEmpty()) return text.length();
    const int32_t index = text.lastIndexOf(needle);
    return index < 0 ? 0 : index + 1;
}

icu::UnicodeString Utf16StringHelpers::sort(const icu::UnicodeString& text, const icu::UnicodeString& separator) {
    if (separator.isEmpty()) return text;

    std::vector<icu::UnicodeString> pieces;
    // A separator at either end, or two in a row, yield empty pieces that are sorted too; "b,,a"
    // with "," gives the pieces b, empty and a.
    for (int32_t from = 0;;) {
        const int32_t at = text.indexOf(separator, from);
        if (at < 0) {
            pieces.emplace_back(text, from);
            break;
        }
        pieces.emplace_back(text, from, at - from);
        from = at + separator.length();
    }

    const icu::Collator* collator = pinyinCollator();
    // stable_sort keeps pieces that compare as equal in their input order, since only UCOL_LESS
    // counts as less.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [collator](const icu::UnicodeString& a, const icu::UnicodeString& b) -> bool {
                         if (collator == nullptr) return a < b;  // no collation data: code-unit order
                         UErrorCode status = U_ZERO_ERROR;
                         return collator->compare(a, b, status) == UCOL_LESS;
                     });

    icu::UnicodeString joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

long long ScriptStringHelpers::length(std::string_view text) {
    // Counts UTF-16 code units of the converted text, so a two-byte GBK character counts 1.
    return Utf16StringHelpers::length(fromAnsi(text));
}

std::string ScriptStringHelpers::mid(std::string_view text, long long start, long long count) {
    return toAnsi(Utf16StringHelpers::mid(fromAnsi(text), start, count));
}

std::string ScriptStringHelpers::left(std::string_view text, long long count) {
    return toAnsi(Utf16StringHelpers::left(fromAnsi(text), count));
}

std::string ScriptStringHelpers::right(std::string_view text, long long count) {
    return toAnsi(Utf16StringHelpers::right(fromAnsi(text), count));
}

long long ScriptStringHelpers::find(std::string_view text, std::string_view needle, long long start) {
    // The result is a UTF-16 position, not a byte offset into the Ansi text.
    return Utf16StringHelpers::find(fromAnsi(text), fromAnsi(needle), start);
}

long long ScriptStringHelpers::findLast(std::string_view text, std::string_view needle) {
    return Utf16StringHelpers::findLast(fromAnsi(text), fromAnsi(needle));
}

std::string ScriptStringHelpers::sort(std::string_view text, std::string_view separator) {
    // The separator is converted as well, so a two-byte GBK separator matches whole characters
    // only, never the trail byte of one and the lead byte of the next.
    return toAnsi(Utf16StringHelpers::sort(fromAnsi(text), fromAnsi(separator)));
}

}  // namespace qm
