/*
 * Turns a command string into actions. parseCommand classifies it; run sends the window verbs
 * (open, what, start, id) to the CommandHost and the rest to runFileVerb. runFileVerb checks in
 * order: not a regular file, existence, read-only, a streamed conversion, size, and readability.
 * It then builds a VerbResult and writes the file atomically. problem_ is cleared for each command
 * and set by a failure, endRequested_ is set for "/end" commands, and quiet_ switches the
 * reporting of errors on and off.
 */
#include "app/CommandInterpreter.h"

#include <optional>
#include <system_error>

#include "app/CommandHost.h"
#include "app/FileVerbs.h"
#include "app/StreamedConversion.h"
#include "base/AnsiText.h"
#include "base/FileIO.h"
#include "base/MemoryBudget.h"
#include "codec/TextCodec.h"
#include "settings/HabitStore.h"
#include "settings/SettingsStore.h"
#include "transforms/TextTransforms.h"
#include "transforms/UnicodeTransforms.h"

namespace qm {
namespace fs = std::filesystem;

namespace {

// The encoding digit at `index` of the argument ("0" to "3").
std::optional<TextEncoding> encodingDigit(std::string_view argument, size_t index) {
    // For example, "2 a.txt" at index 0 gives TextEncoding value 2. A missing position or a
    // character outside 0 to 3 gives nullopt.
    if (index >= argument.size()) return std::nullopt;
    const char c = argument[index];
    if (c < '0' || c > '3') return std::nullopt;
    return static_cast<TextEncoding>(c - '0');
}

// Expects the target already lowercased; start() does that.
std::optional<StartTarget> startTarget(std::string_view lowerTarget) {
    if (lowerTarget == "zerva") return StartTarget::Archive;
    if (lowerTarget == "set" || lowerTarget == "setting") return StartTarget::Settings;
    if (lowerTarget == "ts") return StartTarget::Toolbar;
    if (lowerTarget == "wiki" || lowerTarget == "help") return StartTarget::Knowledge;
    if (lowerTarget == "quik" || lowerTarget == "apps") return StartTarget::Extensions;
    return std::nullopt;
}

}  // namespace

CommandInterpreter::CommandInterpreter(const SettingsStore& settings, CommandHost& host, const HabitStore* habits)
    : settings_(settings), host_(host), habits_(habits) {}

int CommandInterpreter::execute(std::string_view commandAnsi) {
    // ANSI input is turned into UTF-8 before parsing.
    return executeUtf8(ansiToUtf8(commandAnsi));
}

int CommandInterpreter::executeUtf8(std::string_view command) {
    // Cleared so a problem text always belongs to the latest command.
    problem_.clear();
    const ParsedCommand parsed = parseCommand(command);
    switch (parsed.kind) {
        case ParsedCommand::Kind::NotCommand:
            return kNothingDone;
        case ParsedCommand::Kind::ToggleQuiet:
            quiet_ = !quiet_;
            return kDone;
        case ParsedCommand::Kind::Exit:
            endRequested_ = true;
            return kNothingDone;
        case ParsedCommand::Kind::Verb:
            break;
    }
    // The prefix flips quiet_ before the verb runs, and nothing flips it back afterwards.
    if (parsed.quietPrefix) quiet_ = !quiet_;
    return run(parsed);
}

fs::path CommandInterpreter::filePath(std::string_view argumentUtf8) {
    // Quotes are removed and a relative path is made absolute against the current folder. If that
    // fails the path stays relative; an empty path stays empty.
    fs::path path(withoutQuotes(argumentUtf8));
    if (path.empty()) return path;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute;
}

int CommandInterpreter::run(const ParsedCommand& command) {
    switch (command.verb) {
        case Verb::Unknown:
            if (command.exitAfter) endRequested_ = true;
            return kNothingDone;
        case Verb::Open: {
            // Errors are reported only when quiet_ is off.
            const bool opened = host_.openDocument(filePath(command.argument), !quiet_);
            if (command.exitAfter) endRequested_ = true;
            return opened ? kDone : kOpenFailed;
        }
        case Verb::What: {
            const fs::path file = filePath(command.argument);
            std::string bytes;
            readFile(file, bytes);
            host_.showEncodingReport(utf8ToAnsi(file.filename().string()),
                                     TextCodec::detect(bytes, detectRule(habits_ ? *habits_ : HabitStore::global())));
            if (command.exitAfter) endRequested_ = true;
            return kNothingDone;
        }
        case Verb::Start:
            return start(command.argument, command.exitAfter);
        case Verb::Id:
            // "/end" is not honoured here: the extension may need the program.
            host_.runExtension(static_cast<int>(ansi::leadingNumber(command.argument)));
            return kDone;
        default:
            return runFileVerb(command);
    }
}

int CommandInterpreter::start(std::string_view target, bool exitAfter) {
    const std::optional<StartTarget> known = startTarget(asciiLowerCase(target));
    // An unknown target never reaches the host. "/end" is still honoured either way.
    const bool started = known && host_.start(*known, exitAfter);
    if (exitAfter) endRequested_ = true;
    return started ? kDone : kNothingDone;
}

int CommandInterpreter::runFileVerb(const ParsedCommand& command) {
    std::string_view argument = command.argument;
    std::optional<TextEncoding> first;
    std::optional<TextEncoding> second;
    if (command.verb == Verb::Code) {
        // For "Code", the digit and the unit after it are dropped, so "1 a.txt" gives digit 1 and
        // path "a.txt". For "CodeIs", "12 a.txt" gives 1, 2 and "a.txt".
        first = encodingDigit(argument, 0);
        argument = dropUtf16Units(argument, 2);
    } else if (command.verb == Verb::CodeIs) {
        first = encodingDigit(argument, 0);
        second = encodingDigit(argument, 1);
        argument = dropUtf16Units(argument, 3);
    }
    const fs::path file = filePath(argument);
    const int codePage = settings_.integer(SettingKey::AnsiCodePage);
    const CodecPolicy policy = settings_.codecPolicy();
    const DetectRule rule = detectRule(habits_ ? *habits_ : HabitStore::global());
    // Every refusal goes through here: the message is kept, "/end" is honoured, and the result is
    // kWriteFailed.
    const auto failed = [&](std::string why) {
        problem_ = std::move(why);
        if (command.exitAfter) endRequested_ = true;
        return kWriteFailed;
    };

    // A FIFO or a device would hang the read or never end: refused before it is opened.
    if (std::string what = notRegularFileMessage(file); !what.empty()) return failed(std::move(what));
    const bool pasting = command.verb == Verb::Past || command.verb == Verb::Paed || command.verb == Verb::Parw;
    const bool copying = command.verb == Verb::Copy || command.verb == Verb::Copp;
    std::error_code ec;
    // A path whose existence cannot be checked counts as missing.
    const bool exists = fs::exists(file, ec);
    // Only the paste verbs make a file; a missing file has nothing to transform.
    if (!exists && !pasting && !copying) return failed(file.string() + " 不存在，未创建文件");
    // A file the user made read-only is left alone before any work is done.
    if (exists && !copying && isReadOnlyFile(file)) return failed(file.string() + " 是只读文件，未做改动");

    // A large file converts piece by piece, straight to disk.
    if (first && (command.verb == Verb::Code || second)) {
        // CodeIs converts from its first digit to its second. Code passes no source encoding and
        // converts to its digit. A Declined outcome falls through to the whole-file path below.
        const StreamedConversion streamed{.from = second ? first : std::nullopt,
                                          .to = second ? *second : *first,
                                          .codePage = codePage,
                                          .policy = policy,
                                          .detectRule = rule};
        const StreamedOutcome outcome = streamed.run(file);
        if (outcome != StreamedOutcome::Declined) {
            if (command.exitAfter) endRequested_ = true;
            return outcome == StreamedOutcome::Written ? kDone : kWriteFailed;
        }
    }

    // Every other verb holds the file whole, several times over (its bytes,
    // its text, the transformed text, the result: "tosi" needs over four
    // times the file): a file past that share of the memory is refused
    // before it is read, instead of ending the run in std::bad_alloc.
    if (exists) {
        constexpr unsigned kWholeFileCopies = 5;
        const std::uint64_t size = fs::file_size(file, ec);
        // The file size is compared with largestWholeFile(5). A size that cannot be read skips the
        // check.
        const std::uint64_t limit = largestWholeFile(kWholeFileCopies);
        if (!ec && size > limit)
            return failed(file.string() + " 太大（" + sizeText(size) + "），此命令只处理不超过 " + sizeText(limit) +
                          " 的文件（本机内存的五分之一），未做改动");
    }

    std::string bytes;
    // One that exists but cannot be read is never written over: its content would be lost.
    if (exists && !readFile(file, bytes)) return failed(file.string() + " 无法读取，未做改动");

    const FileVerbs verbs(codePage, policy, rule);
    std::optional<VerbResult> result;
    switch (command.verb) {
        case Verb::Copy:
        case Verb::Copp: {
            std::string text = verbs.clipboardText(bytes);
            // Copp puts the old clipboard text first, followed by the file's text.
            if (command.verb == Verb::Copp) text.insert(0, host_.clipboardText());
            host_.setClipboardText(text);
            if (command.exitAfter) endRequested_ = true;
            return kDone;
        }
        case Verb::Code:
            if (first) result = verbs.code(bytes, *first);
            break;
        case Verb::CodeIs:
            if (first && second) result = verbs.codeIs(bytes, *first, *second);
            break;
        case Verb::Empt:
            result = verbs.empty(bytes);
            break;
        case Verb::Dbom:
            result = FileVerbs::withoutMark(bytes);
            break;
        case Verb::Bmu8:
            result = FileVerbs::withMark(bytes, TextEncoding::Utf8);
            break;
        case Verb::Bmun:
            result = FileVerbs::withMark(bytes, TextEncoding::Utf16Le);
            break;
        case Verb::Bmub:
            result = FileVerbs::withMark(bytes, TextEncoding::Utf16Be);
            break;
        case Verb::Tosi:
            result = verbs.transformText(bytes, TextTransforms::TraditionalToSimplified,
                                         UnicodeTransforms::TraditionalToSimplified);
            break;
        case Verb::Totw:
            result = verbs.transformText(bytes, TextTransforms::SimplifiedToTraditional,
                                         UnicodeTransforms::SimplifiedToTraditional);
            break;
        case Verb::Ba64:
            // A Unicode file's text as its UTF-8 bytes: "ex64" reads them back as UTF-8.
            result = verbs.transformText(bytes, TextTransforms::Base64Encode, TextTransforms::Base64Encode);
            break;
        case Verb::Ex64:
            result = verbs.base64Decoded(bytes);
            break;
        case Verb::Gtob:
            result = verbs.recharset(bytes, ChineseCharset::Gbk, ChineseCharset::Big5);
            break;
        case Verb::Btog:
            result = verbs.recharset(bytes, ChineseCharset::Big5, ChineseCharset::Gbk);
            break;
        case Verb::Gtos:
            result = verbs.recharset(bytes, ChineseCharset::Gbk, ChineseCharset::ShiftJis);
            break;
        case Verb::Stog:
            result = verbs.recharset(bytes, ChineseCharset::ShiftJis, ChineseCharset::Gbk);
            break;
        case Verb::Past:
            result = verbs.pasted(bytes, host_.clipboardText());
            break;
        case Verb::Paed:
            result = verbs.appended(bytes, host_.clipboardText());
            break;
        case Verb::Parw:
            result = verbs.merged(bytes, host_.clipboardText());
            break;
        default:
            break;
    }
    // No result (a bad encoding digit, a conversion that lost text) leaves
    // the file as it was and counts as a failed write.
    if (!result) return failed("命令参数无效（编码数字应为 0 到 3）");
    // A result that tests false carries its own refusal text.
    if (!*result) return failed(result->refusal());
    // The file is replaced in one step; on failure the write's own error text is kept.
    if (const WriteResult written = writeFileAtomic(file, **result); !written) return failed(written.error);
    if (command.exitAfter) endRequested_ = true;
    return kDone;
}

}  // namespace qm
