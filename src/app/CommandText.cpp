/*
 * Turns one command text into a ParsedCommand and answers questions about it without running
 * anything. parseCommand first matches the whole lower-cased text against the quiet and exit
 * words. It then splits at the first colon, strips an "ne" prefix from the verb and a "/end"
 * suffix from the argument, and looks the verb up in kVerbs. displayNeed and endsProgram read only
 * the parsed fields, while dropUtf16Units and withoutQuotes are helpers for arguments, counting
 * UTF-16 units over UTF-8 bytes.
 */
#include "app/CommandText.h"

#include <array>
#include <utility>

namespace qm {
namespace {

// A linear lookup table; a verb not listed here parses as Verb::Unknown.
constexpr std::array<std::pair<std::string_view, Verb>, 24> kVerbs{{
    {"open", Verb::Open},     {"what", Verb::What}, {"start", Verb::Start}, {"id", Verb::Id},     {"code", Verb::Code},
    {"codeis", Verb::CodeIs}, {"copy", Verb::Copy}, {"copp", Verb::Copp},   {"empt", Verb::Empt}, {"dbom", Verb::Dbom},
    {"bmu8", Verb::Bmu8},     {"bmun", Verb::Bmun}, {"bmub", Verb::Bmub},   {"tosi", Verb::Tosi}, {"totw", Verb::Totw},
    {"gtob", Verb::Gtob},     {"btog", Verb::Btog}, {"gtos", Verb::Gtos},   {"stog", Verb::Stog}, {"ba64", Verb::Ba64},
    {"ex64", Verb::Ex64},     {"past", Verb::Past}, {"paed", Verb::Paed},   {"parw", Verb::Parw},
}};

// Length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
    // Lead bytes 0xF5 to 0xFF, 0xC0, 0xC1 and continuation bytes are not valid starts and count as
    // a single stray byte.
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string asciiLowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view dropUtf16Units(std::string_view utf8, size_t units) {
    size_t pos = 0;
    // Example: dropping 1 unit from a four-byte character followed by "a" consumes the whole
    // character, worth 2 units. units goes to 0 instead of wrapping below zero, and "a" is
    // returned.
    while (units > 0 && pos < utf8.size()) {
        size_t length = sequenceLength(static_cast<unsigned char>(utf8[pos]));
        bool whole = pos + length <= utf8.size();
        for (size_t i = 1; whole && i < length; ++i) whole = isContinuation(static_cast<unsigned char>(utf8[pos + i]));
        // A truncated or malformed sequence is stepped over one byte at a time, each byte counting
        // one unit.
        if (!whole) length = 1;
        const size_t codeUnits = length == 4 ? 2 : 1;
        pos += length;
        units = units > codeUnits ? units - codeUnits : 0;
    }
    return utf8.substr(pos);
}

std::string withoutQuotes(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return std::string(text);
}

Verb verbFromText(std::string_view lowerVerb) {
    for (const auto& [name, verb] : kVerbs)
        if (name == lowerVerb) return verb;
    return Verb::Unknown;
}

ParsedCommand parseCommand(std::string_view utf8) {
    ParsedCommand command;
    const std::string whole = asciiLowerCase(utf8);
    // The quiet and exit words must be the whole text, so "ne" followed by a colon and more text
    // is read as a verb prefix instead.
    if (whole == "ne" || whole == "looksky") {
        command.kind = ParsedCommand::Kind::ToggleQuiet;
        return command;
    }
    if (whole == "game over" || whole == "oi" || whole == "exit" || whole == "end") {
        command.kind = ParsedCommand::Kind::Exit;
        return command;
    }
    // asciiLowerCase keeps the byte count, so the colon's index in utf8 is the same in whole.
    const size_t colon = utf8.find(':');
    if (colon == std::string_view::npos) return command;

    command.kind = ParsedCommand::Kind::Verb;
    command.verbText = whole.substr(0, colon);
    // The argument comes from the original text, keeping its case. Only the first colon splits, so
    // a path such as C:\a.txt keeps its own colon.
    command.argument = std::string(utf8.substr(colon + 1));
    // Example: "NEopen:a.txt" gives verbText "open" with quietPrefix set.
    if (command.verbText.starts_with("ne")) {
        command.verbText.erase(0, 2);
        command.quietPrefix = true;
    }
    // Only the lower-case suffix counts: "/END" stays part of the path.
    if (command.argument.ends_with("/end")) {
        command.argument.resize(command.argument.size() - 4);
        command.exitAfter = true;
    }
    // Looked up after the prefix is removed; an unlisted verb keeps kind Verb with Verb::Unknown.
    command.verb = verbFromText(command.verbText);
    return command;
}

DisplayNeed displayNeed(const ParsedCommand& command) {
    // NotCommand, ToggleQuiet and Exit need nothing from the desktop.
    if (command.kind != ParsedCommand::Kind::Verb) return DisplayNeed::None;
    switch (command.verb) {
        case Verb::Copy:
        case Verb::Copp:
        case Verb::Past:
        case Verb::Paed:
        case Verb::Parw:
            return DisplayNeed::Clipboard;
        case Verb::Open:
        case Verb::What:
        case Verb::Start:
        case Verb::Id:
            return DisplayNeed::Windows;
        default:
            return DisplayNeed::None;
    }
}

bool endsProgram(const ParsedCommand& command) {
    if (command.kind == ParsedCommand::Kind::Exit) return true;
    // An unknown verb with "/end" still ends the program; only Id is excepted.
    return command.kind == ParsedCommand::Kind::Verb && command.exitAfter && command.verb != Verb::Id;
}

}  // namespace qm
