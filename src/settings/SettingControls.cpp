/*
 * Holds the static description of the settings window: one SettingControl row per SettingKey,
 * giving the kind of control that edits the key, its caption and its fixed list entries. It also
 * holds the six shortcut check-box captions. All texts are UTF-8, and controlText gives their Ansi
 * form. Both tables are built once on first call and returned by reference.
 */
#include "settings/SettingControls.h"

#include "codec/TextCodec.h"

namespace qm {

// Rows must follow SettingKey's order exactly, because settingControl finds a row by the key's
// numeric value. When a key is added, its row goes at the matching position. An extra row fails to
// compile against kSettingCount, while too few rows leave value-initialised rows at the end.
const std::array<SettingControl, kSettingCount>& settingControls() {
    using K = SettingKey;
    using C = SettingControlKind;
    // Shared by the FontSize and LineNumberFontSize rows, so both lists offer the same sizes.
    static const std::vector<const char*> fontSizes{"8", "9", "10", "11", "12", "13", "14"};
    // In IndexList rows the trailing number is indexOffset. ToolbarStyle and CaretWidth store the
    // selected index plus 1, so CaretWidth's first entry "1" stores 1 and its last entry "3"
    // stores 3. SkinIndex and EncodingStrategy store the index itself. For IntegerText rows the
    // choices only fill the list, and the value comes from the control's text.
    static const std::array<SettingControl, kSettingCount> table{{
        {K::PluginExchange, C::Check, "文件式交互", {}},
        {K::SafetyCheck, C::Check, "Ctrl快捷键提示", {}},
        {K::DropTextNoHint, C::Check, "拖入纯文本不弹出提示", {}},
        {K::DropFullPath, C::Check, "拖入文件全路径", {}},
        {K::DropHtmlExtractLinks, C::FlagList, "识别方式:", {"提取代码", "提取链接"}},
        {K::ArchiveTouchOnEdit, C::Check, "编辑条目后修改时间", {}},
        {K::ToolbarExpandedAtStart, C::Check, "启动时展开工具栏", {}},
        {K::UseSkin, C::Check, "使用窗口皮肤：", {}},
        {K::UseColourScheme, C::Check, "使用颜色方案：", {}},
        {K::UseTransparencyEffect, C::Check, "透明特效 （仿Aero）", {}},
        {K::SaveWithoutBom, C::Check, "保存无BOM的文件", {}},
        {K::DailySentence, C::Check, "日行一句", {}},
        {K::OwnContextMenu, C::Check, "Quillmere 右键菜单", {}},
        {K::ConservativeCodec, C::Check, "防止崩溃", {}},
        {K::FontBold, C::Check, "加粗", {}},
        {K::LineNumberFontBold, C::Check, "加粗", {}},
        {K::ShowLineNumbers, C::None, "", {}},
        {K::SaveCopies, C::Check, "启用保存副本", {}},
        {K::LiveBackup, C::Check, "启用实时数据备份", {}},
        {K::SeparateCopies, C::Check, "每次保存创建单独的副本", {}},
        {K::RestoreBackupAtStart, C::Check, "启动程序时恢复上次最后的备份数据", {}},
        {K::RealTimeEdit, C::Check, "实时编辑", {}},
        {K::ZipCopies, C::Check, "ZIP压缩副本", {}},
        {K::UseSwapBuffer, C::Check, "使用换位缓冲", {}},
        {K::QuickOpen, C::Check, "快速打开", {}},
        {K::BottomBarExpandedAtStart, C::Check, "启动时展开底部条", {}},
        {K::UseUiSkin, C::Check, "使用用户界面皮肤（UISkin）", {}},
        {K::SaveButtonFinishMode, C::Check, "底部保存按钮 完成模式", {}},
        {K::SavePointMode, C::Check, "保存点模式", {}},
        {K::UiSkinFile, C::UiSkinList, "", {}},
        {K::TempRunFolder, C::Text, "临时运行目录：", {}},
        {K::DirectOpenTypes, C::Text, "直接打开这些文件类型：", {}},
        {K::TimeTreeSize,
         C::IntegerText,
         "最大记录数:",
         {"3", "10", "15", "20", "25", "30", "35", "40", "45", "50", "75", "100", "125", "150", "250", "500", "1000"}},
        {K::ArchiveRecentTags, C::Text, "最近标签:", {}},
        {K::ArchiveFrequentTags, C::Text, "常用标签:", {}},
        {K::UserName, C::Text, "你的名字：", {}},
        {K::UserOrganisation, C::Text, "你的组织或工作室名：", {}},
        {K::Signature, C::Text, "签名：", {}},
        {K::AnsiCodePage, C::CodePage, "ANSI代码页：", {}},
        {K::LargeFileThreshold, C::IntegerText, "大尺寸文件标准(KB)：", {"640", "800", "1024", "1500", "2000", "5000"}},
        {K::TextColour, C::Colour, "字体颜色:", {}},
        {K::BackgroundColour, C::Colour, "背景颜色:", {}},
        {K::SelectionForeColour, C::Colour, "选中字颜色:", {}},
        {K::SelectionBackColour, C::Colour, "选中行颜色:", {}},
        {K::CaretColour, C::Colour, "光标颜色:", {}},
        {K::EditorBackgroundColour, C::Colour, "编辑框背景颜色:", {}},
        {K::SkinIndex,
         C::IndexList,
         "",
         {"[不使用皮肤]", "Win7银光兰", "柔光蓝", "Aero", "金属拉丝", "简蓝", "太空白", "简黑", "晶黑", "机器风格",
          "[外部皮肤]"},
         0},
        {K::ColourSchemeName, C::Text, "", {}},
        {K::FontSize, C::IntegerText, "字体大小:", fontSizes},
        {K::FontFace, C::Text, "字体:", {}},
        {K::Shortcuts, C::Shortcuts, "", {}},
        {K::EncodingStrategy, C::IndexList, "编码遇到无法转换字符时：", {"忽略", "用相似字替换", "中止"}, 0},
        {K::ToolbarStyle, C::IndexList, "工具条图标样式:", {"1.文字样式", "2.图标样式", "3.凹陷图标样式"}, 1},
        {K::CaretWidth, C::IndexList, "粗细:", {"1", "2", "3"}, 1},
        {K::LineNumberColour, C::Colour, "字体颜色:", {}},
        {K::LineNumberFontFace, C::Text, "字体:", {}},
        {K::LineNumberBackColour, C::Colour, "背景颜色:", {}},
        {K::LineNumberFontSize, C::IntegerText, "字体大小:", fontSizes},
        {K::LineNumberExtraWidth, C::IntegerText, "行号间隔宽:", {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                                                  "7",  "8",  "9",  "10", "11", "12", "13",
                                                                  "14", "15", "16", "17", "18", "19", "20"}},
        {K::CopiesFolder, C::Text, "副本文件夹:", {}},
    }};
    return table;
}

const std::array<const char*, 6>& shortcutCaptions() {
    // Position matters, because the captions pair with ShortcutTable entries by index. The first
    // three use Ctrl + Shift and the last three use Shift alone.
    static const std::array<const char*, 6> captions{
        "快捷键_ 打开Zerva库：Ctrl + Shift +", "快捷键_ 打开扩展功能库：Ctrl + Shift +",
        "快捷键_ 打开设置：Ctrl + Shift +",    "快捷键_ 文档编码转换到UTF-8：Shift +",
        "快捷键_ 文档编码转换到ANSI：Shift +", "快捷键_ 文档编码转换到Unicode：Shift +",
    };
    return captions;
}

const std::string& controlText(const char* utf8) {
    return ansiLiteral(utf8);
}

}  // namespace qm
