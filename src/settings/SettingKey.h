#pragma once
// The 60 keys of SetMe.txt, in file order.

#include <array>
#include <cstddef>

namespace qm {

enum class SettingKind { Flag, Integer, Text, Shortcuts };

enum class SettingKey : int {
    PluginExchange,            // 路径自动检查
    SafetyCheck,               // 安全检查
    DropTextNoHint,            // 纯文本拖入不弹出提示
    DropFullPath,              // 拖入文件全路径
    DropHtmlExtractLinks,      // 超文本提取链接
    ArchiveTouchOnEdit,        // 编辑条目后修改时间
    ToolbarExpandedAtStart,    // 习惯_初始展开工具栏
    UseSkin,                   // 使用皮肤
    UseColourScheme,           // 使用色彩方案
    UseTransparencyEffect,     // 使用透明特效
    SaveWithoutBom,            // 保存无BOM的文件
    DailySentence,             // 日行一句
    OwnContextMenu,            // 右键菜单
    ConservativeCodec,         // 保守防崩溃模式
    FontBold,                  // 字体加粗
    LineNumberFontBold,        // 行号字体加粗
    ShowLineNumbers,           // 显示行号
    SaveCopies,                // 保存副本
    LiveBackup,                // 实时备份
    SeparateCopies,            // 独立副本
    RestoreBackupAtStart,      // 启动时恢复备份
    RealTimeEdit,              // 频繁备份
    ZipCopies,                 // ZIP副本
    UseSwapBuffer,             // 使用换位缓冲
    QuickOpen,                 // 快速打开
    BottomBarExpandedAtStart,  // 启动时展开底部条
    UseUiSkin,                 // 使用UISkin
    SaveButtonFinishMode,      // 底部保存按钮_完成模式
    SavePointMode,             // 保存点模式
    UiSkinFile,                // UISkin皮肤文件名
    TempRunFolder,             // 临时运行目录
    DirectOpenTypes,           // 直接打开文件类型
    TimeTreeSize,              // Time树总数
    ArchiveRecentTags,         // Zerva最近标签
    ArchiveFrequentTags,       // Zerva常用标签
    UserName,                  // 你的名字
    UserOrganisation,          // 你的组织或工作室名
    Signature,                 // 签名
    AnsiCodePage,              // ANSI代码页
    LargeFileThreshold,        // 大尺寸文件标准
    TextColour,                // 字体颜色
    BackgroundColour,          // 背景颜色
    SelectionForeColour,       // 选中字颜色
    SelectionBackColour,       // 选中字背景色
    CaretColour,               // 光标颜色
    EditorBackgroundColour,    // 编辑框背景颜色
    SkinIndex,                 // 皮肤
    ColourSchemeName,          // 色彩方案
    FontSize,                  // 字体大小
    FontFace,                  // 字体类型
    Shortcuts,                 // 快捷键设置
    EncodingStrategy,          // 编码策略
    ToolbarStyle,              // 工具条图标样式
    CaretWidth,                // 光标粗细
    LineNumberColour,          // 行号字体颜色
    LineNumberFontFace,        // 行号字体类型
    LineNumberBackColour,      // 行号背景颜色
    LineNumberFontSize,        // 行号字体大小
    LineNumberExtraWidth,      // 行号间隔宽
    CopiesFolder,              // 副本目录
};

constexpr size_t kSettingCount = 60;

struct SettingDefinition {
    SettingKey key;
    const char* name;  // the Chinese key as UTF-8
    SettingKind kind;
    const char* defaultValue;  // as written in the shipped file, UTF-8
};

// All keys in file order; index == static_cast<int>(key).
const std::array<SettingDefinition, kSettingCount>& settingDefinitions();

inline const SettingDefinition& settingDefinition(SettingKey key) {
    return settingDefinitions()[static_cast<size_t>(key)];
}

}  // namespace qm
