#pragma once
// The texts that the "&F 常用文本" entries of the editor's context menu show
// as their captions and insert. All results are Ansi (GBK) program text.

#include <optional>
#include <string>
#include <string_view>

#include "editor/LocalTime.h"

namespace qm {

struct InsertionTexts {
    // "&Q 时间日期0": 2015.07.29 (month and day with two digits).
    static std::string dottedDate(const LocalTime& t);
    // "&W 时间日期1": 2015年7月29日12时30分15秒; the time stops before its
    // trailing zero parts (12时30分, 12时, nothing at midnight).
    static std::string dateTime(const LocalTime& t);
    // "&E 时间日期2": 2015年7月29日.
    static std::string date(const LocalTime& t);
    // "&R  时间日期3 (&3)": 12时30分15秒 (all three parts, always).
    static std::string time(const LocalTime& t);
    // "&T 星期": 7月29日 星期三.
    static std::string weekday(const LocalTime& t);

    // "&Z 随机数": 0 ... 32767 as decimal text, from a generator seeded from the clock.
    static std::string randomNumber();

    // "&C 重复选择的文本": the text `count` times; a count below 1 gives
    // nothing. A result above kMaxRepeatedBytes is refused (nullopt) rather
    // than exhausting memory.
    static std::optional<std::string> repeated(std::string_view text, long long count);
    static constexpr size_t kMaxRepeatedBytes = size_t{256} << 20;
};

}  // namespace qm
