/*
 * Text colour schemes are read and written as INI text in section "文本配色方案": parse turns each of
 * the sixteen table entries into a number or text by its form, rejecting out-of-range values to 0
 * or empty, and serialize writes them back in table order. fromForm and applyTo move the same
 * sixteen values between a scheme and the settings window's controls. TextColourSchemeFile maps an
 * Ansi scheme name to a ".txt" file in the schemes folder and checks the name before every read,
 * write or removal. The table's order is shared with values_, so index i of entries() always
 * describes values_[i].
 */
#include "settings/TextColourScheme.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/FolderListing.h"
#include "settings/IniDocument.h"
#include "settings/SettingsForm.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

using K = SettingKey;
using F = TextColourScheme::Form;

const char* const kExtension = ".txt";

// Keys and the section name are kept as UTF-8 literals and converted to the Ansi bytes the INI
// text uses before every lookup.
const std::string& L(const char* utf8) {
    return ansiLiteral(utf8);
}

// The leading number, as a value typed into a number box is read: "12 pt"
// is 12, letters alone or a sign are 0; absurdly long digit runs too.
std::optional<long long> wholeNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Example: "  12 pt" skips the blanks, reads 1 and 2, stops at the space and gives 12; "-3"
    // and "pt" have no leading digit and give nothing.
    long long value = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Capping at twelve digits keeps value below 10^12, so it cannot overflow long long;
        // callers then reject anything above their own bound.
        if (++digits > 12) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// A face name is one short line; control characters and what follows them
// are noise, and blanks or quotes around it are none of its name (a file
// written back would lose them anyway).
std::string faceName(std::string_view value) {
    // Bytes at 0x80 and above pass the control test because of the unsigned cast, so Ansi
    // double-byte names are kept whole.
    value = value.substr(0, std::min(value.size(), size_t{64}));
    const auto control =
        std::find_if(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    value = value.substr(0, static_cast<size_t>(control - value.begin()));
    // Blanks and one matching quote pair are stripped in turn until a pass removes nothing, so "
    // \"'Arial'\" " ends as Arial; unmatched quotes stay.
    for (;;) {
        const size_t before = value.size();
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (value.size() == before) return std::string(value);
    }
}

// The largest value each integer setting can take and still leave the
// editor usable; beyond it the value is taken as damaged.
long long upperBound(SettingKey key) {
    // Only Integer entries are checked against these bounds, and only by parse; a larger value
    // reads as 0.
    switch (key) {
        case K::CaretWidth:
            return 3;
        case K::LineNumberExtraWidth:
            return 100;
        default:
            return 200;  // font sizes in points
    }
}

}  // namespace

// The table is built once on first use; its order is the order keys are written, and its positions
// index values_.
const std::array<TextColourScheme::Entry, 16>& TextColourScheme::entries() {
    static const std::array<Entry, 16> table{{
        {"设置xUI_字体颜色", K::TextColour, F::Colour},
        {"设置xUI_光标颜色", K::CaretColour, F::Colour},
        {"设置xUI_字体大小", K::FontSize, F::Integer},
        {"设置xUI_字体类型", K::FontFace, F::Text},
        {"设置xUI_背景颜色", K::BackgroundColour, F::Colour},
        {"设置xUI_编辑框背景颜色", K::EditorBackgroundColour, F::Colour},
        {"设置xUI_字体加粗", K::FontBold, F::Flag},
        {"设置xUI_选中字颜色", K::SelectionForeColour, F::Colour},
        {"设置xUI_选中字背景色", K::SelectionBackColour, F::Colour},
        {"设置xUI_光标粗细", K::CaretWidth, F::Integer},
        {"设置XUI_行号字体类型", K::LineNumberFontFace, F::Text},
        {"设置xUI_行号字体颜色", K::LineNumberColour, F::Colour},
        {"设置xUI_行号背景颜色", K::LineNumberBackColour, F::Colour},
        {"设置xUI_行号字体大小", K::LineNumberFontSize, F::Integer},
        {"设置xUI_行号间隔宽", K::LineNumberExtraWidth, F::Integer},
        {"设置xUI_行号字体加粗", K::LineNumberFontBold, F::Flag},
    }};
    return table;
}

// Linear search over sixteen entries; -1 means the key has no place in a scheme.
int TextColourScheme::indexOf(SettingKey key) {
    const auto& table = entries();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].setting == key) return static_cast<int>(i);
    return -1;
}

int TextColourScheme::number(SettingKey key) const {
    const int i = indexOf(key);
    // Keys outside the table read as 0 here and as empty text below; the setters ignore them.
    return i < 0 ? 0 : values_[i].number;
}

const std::string& TextColourScheme::text(SettingKey key) const {
    // A function-local static, so the reference returned for an unknown key stays valid after the
    // call.
    static const std::string none;
    const int i = indexOf(key);
    return i < 0 ? none : values_[i].text;
}

bool TextColourScheme::flag(SettingKey key) const {
    return number(key) != 0;
}

void TextColourScheme::setNumber(SettingKey key, int value) {
    if (const int i = indexOf(key); i >= 0) values_[i].number = value;
}

void TextColourScheme::setText(SettingKey key, std::string_view ansi) {
    if (const int i = indexOf(key); i >= 0) values_[i].text.assign(ansi);
}

void TextColourScheme::setFlag(SettingKey key, bool on) {
    setNumber(key, on ? 1 : 0);
}

TextColourScheme TextColourScheme::parse(std::string_view iniBytes) {
    const IniDocument ini(iniBytes);
    const std::string& section = L("文本配色方案");
    TextColourScheme scheme;
    for (size_t i = 0; i < entries().size(); ++i) {
        const Entry& entry = entries()[i];
        const std::string value = ini.read(section, L(entry.keyUtf8));
        Value& out = scheme.values_[i];
        switch (entry.form) {
            case F::Colour: {
                const auto n = wholeNumber(value);
                // A colour must fit in 24 bits; 16777216 or a missing key both become 0.
                out.number = n && *n <= 0xFFFFFF ? static_cast<int>(*n) : 0;
                break;
            }
            case F::Integer: {
                const auto n = wholeNumber(value);
                out.number = n && *n <= upperBound(entry.setting) ? static_cast<int>(*n) : 0;
                break;
            }
            case F::Text:
                out.text = faceName(value);
                break;
            case F::Flag:
                // Only "真", "T" or "t" turn a flag on; any other text, "1" included, is off.
                out.number = value == L("真") || value == "T" || value == "t" ? 1 : 0;
                break;
        }
    }
    return scheme;
}

std::string TextColourScheme::serialize() const {
    IniDocument ini;
    const std::string& section = L("文本配色方案");
    for (size_t i = 0; i < entries().size(); ++i) {
        const Entry& entry = entries()[i];
        const Value& v = values_[i];
        std::string value;
        switch (entry.form) {
            case F::Colour:
            case F::Integer:
                value = std::to_string(v.number);
                break;
            case F::Text:
                value = v.text;
                break;
            case F::Flag:
                // Flags are written as "真" or "假", both of which parse reads back to the same
                // value.
                value = v.number != 0 ? L("真") : L("假");
                break;
        }
        ini.write(section, L(entry.keyUtf8), value);
    }
    return ini.serialize();
}

TextColourScheme TextColourScheme::fromForm(const SettingsForm& form) {
    TextColourScheme scheme;
    for (const Entry& entry : entries()) {
        switch (entry.form) {
            case F::Colour:
                scheme.setNumber(entry.setting, form.colour(entry.setting));
                break;
            case F::Integer:
                // The caret width lives in a list, not a number box: selected index 0, 1 or 2
                // stores 1, 2 or 3, and index -1 (nothing chosen) stores 0.
                if (entry.setting == K::CaretWidth) {
                    // The list holds 1, 2, 3; nothing chosen is written as 0.
                    scheme.setNumber(entry.setting, std::max(0, form.selectedIndex(entry.setting) + 1));
                } else {
                    // Other integers come from the typed text's leading number, held within 0 to
                    // 1000000 so the cast to int cannot overflow.
                    const long long n = ansi::leadingNumber(form.text(entry.setting));
                    scheme.setNumber(entry.setting, static_cast<int>(std::clamp(n, 0LL, 1000000LL)));
                }
                break;
            case F::Text:
                scheme.setText(entry.setting, form.text(entry.setting));
                break;
            case F::Flag:
                scheme.setFlag(entry.setting, form.checked(entry.setting));
                break;
        }
    }
    return scheme;
}

void TextColourScheme::applyTo(SettingsForm& form) const {
    for (const Entry& entry : entries()) {
        switch (entry.form) {
            case F::Colour:
                form.setColour(entry.setting, number(entry.setting));
                break;
            case F::Integer:
                // The reverse of the caret mapping: a stored 3 selects index 2, and a stored 0
                // selects -1.
                if (entry.setting == K::CaretWidth)
                    form.setSelectedIndex(entry.setting, number(entry.setting) - 1);  // 0: nothing chosen
                else
                    form.setText(entry.setting, std::to_string(number(entry.setting)));
                break;
            case F::Text:
                form.setText(entry.setting, text(entry.setting));
                break;
            case F::Flag:
                form.setChecked(entry.setting, flag(entry.setting));
                break;
        }
    }
}

fs::path TextColourSchemeFile::folder() {
    // The folder name is converted from its Ansi literal to UTF-8 for the filesystem path.
    return DataRoot::userPath("UI") / ansiToUtf8(L("文本配色方案"));
}

fs::path TextColourSchemeFile::path(std::string_view ansiName) {
    return folder() / (ansiToUtf8(ansiName) + kExtension);
}

std::vector<std::string> TextColourSchemeFile::names() {
    return fileStemsInFolder(folder(), kExtension);
}

std::optional<TextColourScheme> TextColourSchemeFile::read(std::string_view ansiName) {
    // The name is checked before any path is built, so a name with a separator, "." or ".." never
    // reaches a file outside the folder.
    if (!isPlainFileName(ansiToUtf8(ansiName))) return std::nullopt;
    std::string bytes;
    if (!readFile(path(ansiName), bytes)) return std::nullopt;
    return TextColourScheme::parse(bytes);
}

bool TextColourSchemeFile::write(std::string_view ansiName, const TextColourScheme& scheme) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return false;
    std::error_code ec;
    // A failure to create the folder is not reported here; the write that follows then fails and
    // returns false.
    fs::create_directories(folder(), ec);
    return writeFileAtomic(path(ansiName), scheme.serialize()).ok;
}

bool TextColourSchemeFile::remove(std::string_view ansiName) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return false;
    std::error_code ec;
    // Removing a file that does not exist sets no error, so a missing scheme counts as removed.
    fs::remove(path(ansiName), ec);
    return !ec;
}

std::string skinTextSchemeName(std::string_view skinIniBytes) {
    // An empty result means the skin names no text colour scheme.
    return IniDocument(skinIniBytes).read(L("配色"), L("配色方案"));
}

}  // namespace qm
