/*
 * Holds one Value per setting key, indexed by the key's enum value, plus a separate shortcut
 * table. The file text is a header followed by lines of the form "\r\n[key]value" in ANSI bytes.
 * parse matches each line's text before the first ']' against the ANSI-converted keys.
 * withDefaults builds such a text from the definitions' default values and parses it. load parses
 * a file while recording which keys held a valid value, then restores the defaults for the rest.
 * save creates the folder, then writes serialize() atomically.
 */
#include "settings/SettingsStore.h"

#include <climits>

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"

namespace qm {
namespace {

const char* const kHeader =
    "<TOVRA><V.001>\r\n//Quillmere 青篁笺 配置文件 //\r\n////\r\n//一般：T=开、是  F=关、否//\r\n////";

// "[" + key in program text, computed once.
const std::array<std::string, kSettingCount>& bracketedKeys() {
    // Built once, on first use. The keys are converted to ANSI because they are compared against
    // ANSI file bytes.
    static const std::array<std::string, kSettingCount> keys = [] {
        std::array<std::string, kSettingCount> out;
        for (size_t i = 0; i < kSettingCount; ++i) out[i] = "[" + utf8ToAnsi(settingDefinitions()[i].name);
        return out;
    }();
    return keys;
}

// Integers are held as long long, so an out-of-range number in the file survives serialize()
// unchanged, while integer() reports it saturated to INT_MAX or INT_MIN.
int clampToInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore& SettingsStore::global() {
    static SettingsStore store;
    return store;
}

SettingsStore SettingsStore::withDefaults() {
    SettingsStore store;
    std::string text;
    for (size_t i = 0; i < kSettingCount; ++i) {
        const SettingDefinition& def = settingDefinitions()[i];
        // Each line starts with CR LF, so the text's first line is empty. That line matches no
        // key, because every key begins with "[".
        text += "\r\n" + bracketedKeys()[i] + "]" + utf8ToAnsi(def.defaultValue);
    }
    store.parse(text);
    // Empty defaults yield a one-piece line that parse skips; they are empty already.
    return store;
}

std::filesystem::path SettingsStore::defaultPath() {
    return DataRoot::userPath("SetMe.txt");
}

bool SettingsStore::flag(SettingKey key) const {
    return value(key).flag;
}

int SettingsStore::integer(SettingKey key) const {
    return clampToInt(value(key).integer);
}

const std::string& SettingsStore::text(SettingKey key) const {
    return value(key).text;
}

void SettingsStore::setFlag(SettingKey key, bool on) {
    value(key).flag = on;
}

void SettingsStore::setInteger(SettingKey key, int v) {
    value(key).integer = v;
}

void SettingsStore::setText(SettingKey key, std::string_view ansiValue) {
    value(key).text.assign(ansiValue);
}

CodecPolicy SettingsStore::codecPolicy() const {
    CodecPolicy policy;
    policy.conservative = flag(SettingKey::ConservativeCodec);
    int strategy = integer(SettingKey::EncodingStrategy);
    // 1 selects Translit and 2 selects Strict. Any other value, including 0, negatives or 7,
    // selects Ignore.
    policy.strategy = strategy == 1   ? EncodingStrategy::Translit
                      : strategy == 2 ? EncodingStrategy::Strict
                                      : EncodingStrategy::Ignore;
    return policy;
}

void SettingsStore::parse(std::string_view ansiText) {
    parse(ansiText, nullptr);
}

void SettingsStore::parse(std::string_view ansiText, std::array<bool, kSettingCount>* seen) {
    const auto& keys = bracketedKeys();
    for (const std::string& line : ansi::splitBytes(ansiText, "\r\n")) {
        // Only the first two pieces are read, so any text after a second ']' on a line is lost.
        // For example, "[key]a]b" gives the value "a".
        std::vector<std::string> pieces = ansi::split(line, ']', /*dropTrailingEmpty=*/true);
        if (pieces.empty()) continue;
        const std::string& name = pieces[0];
        // Lines are applied in order, so when a key appears twice the later line wins.
        for (size_t i = 0; i < kSettingCount; ++i) {
            if (name != keys[i]) continue;
            const SettingDefinition& def = settingDefinitions()[i];
            if (pieces.size() < 2) {
                // "[key]" alone is an empty text, as serialize() writes it;
                // "[key" without its "]" is a damaged line, which leaves the
                // key to its default.
                const bool closed = line.size() > name.size() && line[name.size()] == ']';
                if (seen && closed && def.kind == SettingKind::Text) (*seen)[i] = true;
                continue;
            }
            const std::string& raw = pieces[1];
            Value& v = values_[i];
            bool valid = true;
            switch (def.kind) {
                case SettingKind::Flag:
                    // Any value other than T, t, F or f leaves the flag unchanged and counts as
                    // not seen, so load restores the default.
                    if (raw == "T" || raw == "t")
                        v.flag = true;
                    else if (raw == "F" || raw == "f")
                        v.flag = false;
                    else
                        valid = false;
                    break;
                case SettingKind::Integer: {
                    const size_t digit = raw.find_first_of("0123456789");
                    // The value is valid only if it has a digit and nothing but spaces, tabs and
                    // signs comes before the first digit. " -12" is valid. "x12" is not, because
                    // the 'x' at position 0 comes before the digit at position 1.
                    valid = digit != std::string::npos && raw.find_first_not_of(" \t+-") >= digit;
                    // parse() keeps the line rule (no digits reads as 0); a
                    // load counts such a value as missing and repairs it.
                    if (raw != " ") v.integer = ansi::leadingNumber(raw);
                    break;
                }
                case SettingKind::Text:
                    // A single space keeps the current text but still counts as seen.
                    if (raw == " ") break;
                    v.text = def.key == SettingKey::Signature ? HistoryList::unescapeLineBreaks(raw) : raw;
                    break;
                case SettingKind::Shortcuts:
                    // Even a single-space value resets the table first.
                    shortcuts_ = ShortcutTable::parse(raw == " " ? std::string_view{} : std::string_view(raw));
                    break;
            }
            if (seen && valid) (*seen)[i] = true;
        }
    }
}

std::string SettingsStore::serialize() const {
    // The header is converted from UTF-8 on each call. Every key line is preceded by CR LF, so the
    // text does not end with one.
    std::string out = utf8ToAnsi(kHeader);
    const auto& keys = bracketedKeys();
    for (size_t i = 0; i < kSettingCount; ++i) {
        const SettingDefinition& def = settingDefinitions()[i];
        const Value& v = values_[i];
        out += "\r\n";
        out += keys[i];
        out += ']';
        switch (def.kind) {
            case SettingKind::Flag:
                out += v.flag ? 'T' : 'F';
                break;
            case SettingKind::Integer:
                out += std::to_string(v.integer);
                break;
            case SettingKind::Text:
                out += def.key == SettingKey::Signature ? HistoryList::escapeLineBreaks(v.text) : v.text;
                break;
            case SettingKind::Shortcuts:
                out += shortcuts_.serialize();
                break;
        }
    }
    return out;
}

void SettingsStore::load() {
    load(defaultPath());
}

void SettingsStore::load(const std::filesystem::path& file) {
    // Folder, missing, unreadable and empty files all return before parsing.
    fileRepaired_ = false;
    std::error_code ec;
    fileIsFolder_ = std::filesystem::is_directory(file, ec);
    std::string bytes;
    if (fileIsFolder_ || !readFile(file, bytes) || bytes.empty()) {
        fileMissing_ = !fileIsFolder_;
        // Assigning withDefaults() clears all three status flags, so fileIsFolder_ is set again
        // afterwards. fileMissing_ was already set to false for this case.
        if (fileIsFolder_) *this = withDefaults(), fileIsFolder_ = true;
        return;
    }
    fileMissing_ = false;
    // A file cut short or overwritten with noise holds only some keys, or
    // none: every key it does not hold properly takes its default, never 0.
    std::array<bool, kSettingCount> seen{};
    parse(bytes, &seen);
    const SettingsStore defaults = withDefaults();
    for (size_t i = 0; i < kSettingCount; ++i) {
        if (seen[i]) continue;
        // The shortcut table is outside values_, so it is restored separately, and only for the
        // Shortcuts key.
        values_[i] = defaults.values_[i];
        if (settingDefinitions()[i].kind == SettingKind::Shortcuts) shortcuts_ = defaults.shortcuts_;
        fileRepaired_ = true;
    }
}

bool SettingsStore::save() const {
    return save(defaultPath());
}

bool SettingsStore::save(const std::filesystem::path& file) const {
    std::error_code ec;
    // Errors from creating the folder are ignored; a missing folder then makes the write itself
    // fail.
    std::filesystem::create_directories(file.parent_path(), ec);
    return writeFileAtomic(file, serialize()).ok;
}

}  // namespace qm
