#pragma once
// Text colour schemes: UserData/UI/文本配色方案/<name>.txt, an INI file whose
// section "文本配色方案" holds sixteen keys, each mirroring one font or
// colour setting. A scheme is loaded into the settings window's controls
// (it becomes the settings only when the window is confirmed) and the
// window's current controls are saved as a scheme.
//
// Reading is forgiving, because schemes are shared between users as plain
// files: a missing key leaves its control at 0 or empty text, and a value
// of the wrong form (letters for a colour, a font size no screen can show)
// reads as a missing one, so a damaged scheme never makes the editor
// unreadable or the program fail.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingKey.h"

namespace qm {

class SettingsForm;

class TextColourScheme {
public:
    enum class Form { Colour, Integer, Text, Flag };
    struct Entry {
        const char* keyUtf8;  // the key as written by the shipped schemes
        SettingKey setting;
        Form form;
    };
    // The sixteen keys in the order the files write them.
    static const std::array<Entry, 16>& entries();

    // Values of the controls; colours 0x00BBGGRR, texts Ansi.
    int number(SettingKey key) const;
    const std::string& text(SettingKey key) const;
    bool flag(SettingKey key) const;
    void setNumber(SettingKey key, int value);
    void setText(SettingKey key, std::string_view ansi);
    void setFlag(SettingKey key, bool on);

    // From an INI text (Ansi); anything unreadable reads as 0 / empty / off.
    static TextColourScheme parse(std::string_view iniBytes);
    // The scheme as written to its file: GBK, CR LF.
    std::string serialize() const;

    // The window's current sixteen controls, and back.
    static TextColourScheme fromForm(const SettingsForm& form);
    void applyTo(SettingsForm& form) const;

    bool operator==(const TextColourScheme&) const = default;

private:
    struct Value {
        int number = 0;
        std::string text;
        bool operator==(const Value&) const = default;
    };
    static int indexOf(SettingKey key);
    std::array<Value, 16> values_{};
};

class TextColourSchemeFile {
public:
    static std::filesystem::path folder();
    static std::filesystem::path path(std::string_view ansiName);
    // Names (Ansi, without ".txt") of the schemes in the folder, sorted.
    static std::vector<std::string> names();
    // Nothing when the name is not a plain file name or the file cannot be read.
    static std::optional<TextColourScheme> read(std::string_view ansiName);
    // Written atomically, the folder created when needed. False when the name
    // is not a plain file name (one of "\/?*|<>: or a control character, or
    // "." or "..") or the file cannot be written.
    static bool write(std::string_view ansiName, const TextColourScheme& scheme);
    // False when the file could not be removed (a missing file is removed).
    static bool remove(std::string_view ansiName);
};

// The text colour scheme an interface skin chooses with itself: 配色方案 of
// its section 配色 (Ansi; empty when none).
std::string skinTextSchemeName(std::string_view skinIniBytes);

}  // namespace qm
