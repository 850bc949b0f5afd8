/*
 * Maps an errno value to a fixed Chinese text, with some related codes sharing one text.
 */
#include "base/SystemErrorText.h"

#include <cerrno>
#include <cstring>

namespace qm {

std::string systemErrorText(int errnum) {
    switch (errnum) {
        // Each group of cases below returns one text, so EACCES and EPERM, EBUSY and ETXTBSY, and
        // EMFILE and ENFILE read the same to the user.
        case EACCES:
        case EPERM:
            return "没有权限";
        case EROFS:
            return "文件系统是只读的";
        case ENOENT:
            return "文件或文件夹不存在";
        case EEXIST:
            return "文件已存在";
        case ENOTDIR:
            return "路径中有一部分不是文件夹";
        case EISDIR:
            return "这是一个文件夹";
        case ENOSPC:
            return "磁盘空间不足";
        case EDQUOT:
            return "超出磁盘配额";
        case ENAMETOOLONG:
            return "文件名太长";
        case EBUSY:
        case ETXTBSY:
            return "文件正被使用";
        case EMFILE:
        case ENFILE:
            return "打开的文件太多";
        case EIO:
            return "读写设备出错";
        case ELOOP:
            return "符号链接层数太多";
        case EXDEV:
            return "不能跨文件系统移动";
        case ENOTEMPTY:
            return "文件夹不是空的";
        case EINVAL:
            return "参数无效";
        case ENOMEM:
            return "内存不足";
        case EFBIG:
            return "文件太大";
        default:
            // Any other value keeps its number and the C library's own text, so no code is left
            // without a message.
            return "系统错误 " + std::to_string(errnum) + "（" + std::strerror(errnum) + "）";
    }
}

}  // namespace qm
