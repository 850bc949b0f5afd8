#pragma once
// All global settings, held in memory and kept in UserData/SetMe.txt
// (GBK, CR LF). Every reader asks the store at the moment of use.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "codec/TextEncoding.h"
#include "settings/SettingKey.h"
#include "settings/ShortcutTable.h"

namespace qm {

class SettingsStore {
public:
    // Every flag false, every integer 0, every text empty (as before the first load).
    SettingsStore();

    // The process-wide store.
    static SettingsStore& global();

    // The values of the shipped default file.
    static SettingsStore withDefaults();

    bool flag(SettingKey key) const;
    int integer(SettingKey key) const;
    // Program text (ANSI bytes). Signature holds real CR LF breaks.
    const std::string& text(SettingKey key) const;
    const ShortcutTable& shortcuts() const { return shortcuts_; }

    void setFlag(SettingKey key, bool on);
    void setInteger(SettingKey key, int value);
    void setText(SettingKey key, std::string_view ansiValue);
    void setShortcuts(const ShortcutTable& table) { shortcuts_ = table; }

    // "[编码策略]" and "[保守防崩溃模式]" as one conversion policy.
    CodecPolicy codecPolicy() const;

    // Applies a settings text (ANSI bytes) to memory.
    void parse(std::string_view ansiText);
    // The whole file text: header plus 60 lines, no final CR LF.
    std::string serialize() const;

    // Reads the file; a missing or empty file sets fileMissing() and changes nothing.
    void load();
    void load(const std::filesystem::path& file);
    // Writes serialize() over the file. Failures are not reported; the next save tries again.
    bool save() const;
    bool save(const std::filesystem::path& file) const;

    bool fileMissing() const { return fileMissing_; }
    // The last load found a damaged file and filled its gaps with defaults.
    bool fileRepaired() const { return fileRepaired_; }
    // The last load found a folder where the file belongs (defaults in use).
    bool fileIsFolder() const { return fileIsFolder_; }

    static std::filesystem::path defaultPath();

    bool operator==(const SettingsStore& other) const = default;

private:
    struct Value {
        bool flag = false;
        long long integer = 0;
        std::string text;
        bool operator==(const Value&) const = default;
    };
    const Value& value(SettingKey key) const { return values_[static_cast<size_t>(key)]; }
    Value& value(SettingKey key) { return values_[static_cast<size_t>(key)]; }

    void parse(std::string_view ansiText, std::array<bool, kSettingCount>* seen);

    std::array<Value, kSettingCount> values_{};
    ShortcutTable shortcuts_{};
    bool fileMissing_ = false;
    bool fileRepaired_ = false;
    bool fileIsFolder_ = false;
};

}  // namespace qm
