#pragma once
// String functions that count characters, not GBK bytes: lengths and
// positions are UTF-16 code units (a character outside the BMP counts two),
// positions are 1-based, as the script functions of the original behaved.
//
// Arguments out of range never fail:
// - a count of 0 or less gives an empty text; a count beyond the text takes
//   what there is;
// - mid() returns the part of the range start..start+count-1 that lies inside
//   the text, so a start before 1 loses the positions before 1 and a start
//   beyond the end gives an empty text;
// - find() treats a start before 1 as 1 and a start beyond the end as "absent";
//   an empty needle is found at the start (find) or at the last character
//   (findLast), and never in an empty text;
// - sort() with an empty separator leaves the text as it is.

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace qm {

// The Chinese comparison of every sort: ICU "zh@collation=pinyin" with the
// root order of scripts, so digits and Latin letters come before Han and Han
// follows its pinyin, the same on every machine whatever its locale. One per
// thread; nullptr when the collation data cannot be loaded (then callers
// compare code units).
const icu::Collator* pinyinCollator();

// The functions on UTF-16 text.
struct Utf16StringHelpers {
    static long long length(const icu::UnicodeString& text);
    static icu::UnicodeString mid(const icu::UnicodeString& text, long long start, long long count);
    static icu::UnicodeString left(const icu::UnicodeString& text, long long count);
    static icu::UnicodeString right(const icu::UnicodeString& text, long long count);
    static long long find(const icu::UnicodeString& text, const icu::UnicodeString& needle, long long start);
    static long long findLast(const icu::UnicodeString& text, const icu::UnicodeString& needle);
    // Split at every separator, stable-sorted with the Chinese collation
    // (Latin letters before Han, Han in pinyin order), joined with the separator.
    static icu::UnicodeString sort(const icu::UnicodeString& text, const icu::UnicodeString& separator);
};

// The same functions on the program's Ansi text: arguments are converted to
// UTF-16 on the way in and results back to Ansi.
struct ScriptStringHelpers {
    // "取字符串长度"
    static long long length(std::string_view text);
    // "取字符串中间": count code units from the 1-based position start
    static std::string mid(std::string_view text, long long start, long long count);
    // "取字符串左边"
    static std::string left(std::string_view text, long long count);
    // "取字符串右边"
    static std::string right(std::string_view text, long long count);
    // "寻找字符串": 1-based position of the first needle at or after start; 0 when absent
    static long long find(std::string_view text, std::string_view needle, long long start);
    // "倒找字符串": 1-based position of the last needle; 0 when absent
    static long long findLast(std::string_view text, std::string_view needle);
    // "排序"
    static std::string sort(std::string_view text, std::string_view separator);
};

}  // namespace qm
