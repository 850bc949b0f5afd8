/*
 * Answers the two program options before any command runs. Only the first argument is looked at,
 * so a "--help" later in the list is left to the usual handling as a command or file. The help
 * text is returned whole, and the version answer is the program name, the given version and a
 * newline.
 */
#include "app/CommandLineHelp.h"

namespace qm {
namespace {

const char* const kUsage = R"(用法: quillmere [文件] [命令 ...]
       quillmere --help | --version

Quillmere 青篁笺：面向中文用户的纯文本编辑器。

文件
  第一个参数是文件路径时，窗口显示后打开该文件。

命令（格式为 动词:参数，以 /end 结尾时做完即退出，不打开窗口）
  open:文件          打开文件
  what:文件          识别文件的编码
  start:目标         打开窗口：set 全局设置、ts 工具条、wiki/help 知识库、
                     quik/apps 扩展功能库、zerva Zerva 库
  id:编号            运行扩展功能库中的扩展
  code:N.文件        把文件转换为编码 N（0 ANSI，1 UTF-8，2 Unicode，3 Unicode BE）
  codeis:MN.文件     把文件从编码 M 转换为编码 N（不识别）
  copy:文件          把文件的文本放到剪贴板；copp 追加到剪贴板
  past:文件          用剪贴板的文本替换文件内容；paed 追加，parw 分行插入
  empt:文件          清空文件
  dbom:文件          去掉字节顺序标记；bmu8/bmun/bmub 加上标记
  tosi:/totw:文件    繁体转简体 / 简体转繁体
  gtob/btog/gtos/stog:文件   GBK、Big5、Shift-JIS 之间转换
  ba64:/ex64:文件    Base64 编码 / 解码
  ne                 关闭（再次则打开）错误提示
  exit               立即结束程序

UserData/start.txt 的每一行也作为命令在启动时执行。详见知识库。

选项
  -h, --help         显示此帮助并退出
  -V, --version      显示版本并退出
)";

}  // namespace

std::optional<std::string> commandLineHelp(const std::vector<std::string>& arguments, const std::string& version) {
    // An empty list asks for nothing, so the result is nullopt, as it is for any first argument
    // that is not one of the four spellings.
    if (arguments.empty()) return std::nullopt;
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") return std::string(kUsage);
    if (first == "--version" || first == "-V") return "Quillmere 青篁笺 " + version + "\n";
    return std::nullopt;
}

}  // namespace qm
