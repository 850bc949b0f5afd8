#pragma once
// The system's reason for a failed file operation, in Chinese: the C
// library's texts are English whatever the locale, and every message the
// user reads is Chinese.

#include <string>
#include <system_error>

namespace qm {

// The common errno values in Chinese (UTF-8); any other as the system's
// text after "系统错误 <number>".
std::string systemErrorText(int errnum);
inline std::string systemErrorText(const std::error_code& error) {
    return error.category() == std::generic_category() || error.category() == std::system_category()
               ? systemErrorText(error.value())
               : error.message();
}

}  // namespace qm
