#include "search/RegexDialect.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace qm {
namespace {

// Enough for every sensible expression at one place of a text, small
// enough that catastrophic backtracking at one place gives up quickly; the
// whole scan has its own budget (ScanGuard).
constexpr uint32_t kMatchLimit = 5'000'000;
// The interpreter (used where the JIT is missing) keeps its backtracking
// frames on the heap; the heap limit is what bounds them.
constexpr uint32_t kDepthLimit = kMatchLimit;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
// The JIT's stack starts small and is replaced by a four times larger one
// whenever a match needs more, up to the cap.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackFirstMax = 1024 * 1024;
constexpr size_t kJitStackCap = 64 * 1024 * 1024;
// A scan calls the engine for a window of start positions at a time, so
// that a cancel or the budget is seen between calls even when every
// position costs much: the window starts small, grows while calls are
// quick and shrinks when one is slow.
constexpr size_t kWindowFirst = 256;
constexpr size_t kWindowMax = 4 * 1024 * 1024;
constexpr auto kSlowCall = std::chrono::milliseconds(16);
constexpr auto kQuickCall = std::chrono::milliseconds(1);

PCRE2_SPTR bytes(std::string_view text) {
    static const char empty = 0;
    return reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : &empty);
}

// ALT_BSUX reads "\x" as ECMAScript does (two hex digits or a plain "x"),
// which would make Perl's \x{HHHH} silently match nothing; it becomes the
// \u{HHHH} that the extra option reads. Text between \Q and \E is left alone.
std::string perlHexEscapes(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '\\' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        const char next = pattern[i + 1];
        if (quoted) {
            if (next == 'E') quoted = false;
            out.push_back(c);
            continue;
        }
        if (next == 'Q') quoted = true;
        out.push_back(c);
        out.push_back(next == 'x' && i + 2 < pattern.size() && pattern[i + 2] == '{' ? 'u' : next);
        ++i;
    }
    return out;
}

}  // namespace

struct RegexDialect::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* jitStack = nullptr;
    size_t jitStackMax = 0;

    ~Compiled() {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }

    // PCRE2 asks for the stack at the start of every JIT match.
    static pcre2_jit_stack* provideStack(void* self) { return static_cast<Compiled*>(self)->jitStack; }

    bool growJitStack() {
        if (!jitStack || jitStackMax >= kJitStackCap) return false;
        const size_t larger = std::min(jitStackMax * 4, kJitStackCap);
        pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, larger, nullptr);
        if (!stack) return false;
        pcre2_jit_stack_free(jitStack);
        jitStack = stack;
        jitStackMax = larger;
        return true;
    }
};

namespace {

struct MatchData {
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    pcre2_match_data* data;
};

// One call of the engine, for the start positions from `from` to
// `lastStart`; a match that ran out of JIT stack is tried again on a larger one.
int callEngine(RegexDialect::Compiled& compiled, MatchData& match, std::string_view text, size_t from, uint32_t options,
               PCRE2_SIZE lastStart) {
    pcre2_set_offset_limit(compiled.context, lastStart);
    for (;;) {
        const int rc =
            pcre2_match(compiled.code, bytes(text), text.size(), from, options, match.data, compiled.context);
        if (rc != PCRE2_ERROR_JIT_STACKLIMIT || !compiled.growJitStack()) return rc;
    }
}

// The span of a successful call; nothing for the odd match whose end lies
// before its start or before `from` (\K in a look-around).
std::optional<RegexSpan> spanOf(const MatchData& match, size_t from) {
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
    if (ovector[1] < ovector[0] || ovector[1] < from) return std::nullopt;
    return RegexSpan{ovector[0], ovector[1] - ovector[0]};
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first place at or after `at` that can start a character.
size_t characterStart(std::string_view text, size_t at) {
    while (at < text.size() && isContinuation(text[at])) ++at;
    return at;
}

void readGroups(const MatchData& match, std::vector<RegexSpan>& groups) {
    groups.clear();
    const uint32_t pairs = pcre2_get_ovector_count(match.data);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
    for (uint32_t i = 1; i < pairs; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET || ovector[2 * i + 1] < ovector[2 * i])
            groups.push_back({std::string_view::npos, 0});
        else
            groups.push_back({ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]});
    }
}

}  // namespace

RegexDialect::RegexDialect(std::string_view pattern, Case letterCase) {
    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    if (!compileContext) return;
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(compileContext, PCRE2_BSR_ANYCRLF);
    // ALT_BSUX gives \uHHHH (the wizard's presets are written with it); the
    // extra option keeps \x{HHHH} and adds \u{H...} on top.
    pcre2_set_compile_extra_options(compileContext, PCRE2_EXTRA_ALT_BSUX);
    // NEVER_BACKSLASH_C: \C matches one byte, half a character; a replace
    // with it would leave broken UTF-8 in the document. USE_OFFSET_LIMIT lets
    // a scan hand the engine a window of start positions at a time.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_DOTALL | PCRE2_ALT_BSUX |
                       PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_USE_OFFSET_LIMIT;
    if (letterCase == Case::Insensitive) options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::string expression = perlHexEscapes(pattern);
    pcre2_code* code =
        pcre2_compile(bytes(expression), expression.size(), options, &error, &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
    // Not an expression: it matches nothing, and nobody is told.
    if (!code) return;

    auto compiled = std::make_unique<Compiled>();
    compiled->code = code;
    compiled->context = pcre2_match_context_create(nullptr);
    if (!compiled->context) return;
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    pcre2_set_depth_limit(compiled->context, kDepthLimit);
    pcre2_set_heap_limit(compiled->context, kHeapLimitKiB);
    // Without the JIT (an unsupported machine) the interpreter runs the same expression.
    if (pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0) {
        compiled->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackFirstMax, nullptr);
        compiled->jitStackMax = kJitStackFirstMax;
        if (compiled->jitStack) pcre2_jit_stack_assign(compiled->context, &Compiled::provideStack, compiled.get());
    }
    compiled_ = std::move(compiled);
}

RegexDialect::~RegexDialect() = default;
RegexDialect::RegexDialect(RegexDialect&&) noexcept = default;
RegexDialect& RegexDialect::operator=(RegexDialect&&) noexcept = default;

bool RegexDialect::valid() const {
    return compiled_ != nullptr;
}

std::optional<RegexSpan> RegexDialect::search(std::string_view text, size_t from,
                                              std::vector<RegexSpan>* groups) const {
    if (!compiled_ || from > text.size()) return std::nullopt;
    MatchData match(compiled_->code);
    if (!match.data) return std::nullopt;
    if (callEngine(*compiled_, match, text, from, 0, PCRE2_UNSET) < 0) return std::nullopt;
    auto found = spanOf(match, from);
    if (found && groups) readGroups(match, *groups);
    return found;
}

std::optional<RegexSpan> RegexDialect::matchAt(std::string_view text, size_t at) const {
    if (!compiled_ || at > text.size()) return std::nullopt;
    MatchData match(compiled_->code);
    if (!match.data) return std::nullopt;
    if (callEngine(*compiled_, match, text, at, 0, at) < 0) return std::nullopt;
    auto found = spanOf(match, at);
    if (!found || found->offset != at) return std::nullopt;
    return found;
}

namespace {

// After an engine error in the window from `from` to `lastStart`: the start
// position that failed, tried one at a time (each costs what it cost in the
// window), or `from` when the guard ends the search first.
size_t failingStart(RegexDialect::Compiled& compiled, MatchData& match, std::string_view text, size_t from,
                    size_t lastStart, uint32_t optionsAtFrom, ScanGuard& guard) {
    for (size_t at = from; at <= lastStart && at <= text.size(); at = characterStart(text, at + 1)) {
        if (guard.cancelled()) break;
        const int rc = callEngine(compiled, match, text, at, at == from ? optionsAtFrom : 0, at);
        if (rc != PCRE2_ERROR_NOMATCH) return at;
    }
    return from;
}

}  // namespace

ScanOutcome RegexDialect::forEachMatch(std::string_view text, ScanGuard& guard, bool withGroups,
                                       const GroupVisit& visit) const {
    if (!compiled_) return {};
    MatchData match(compiled_->code);
    if (!match.data) return {ScanEnd::TooComplex, 0};
    std::vector<RegexSpan> groups;
    size_t from = 0;
    bool lastEmpty = false;
    size_t window = kWindowFirst;
    while (from <= text.size()) {
        guard.reached(from);
        if (!guard.proceed()) return {guard.refusal(), from};
        // After an empty match the next may not be empty at the same place
        // (Perl's rule); it may still be empty one character further on.
        const uint32_t options = lastEmpty ? PCRE2_NOTEMPTY_ATSTART : 0;
        const size_t lastStart = text.size() - from > window ? from + window : text.size();
        const auto began = std::chrono::steady_clock::now();
        const int rc = callEngine(*compiled_, match, text, from, options, lastStart);
        const auto took = std::chrono::steady_clock::now() - began;
        if (took > kSlowCall)
            window = std::max<size_t>(1, window / 16);
        else if (took < kQuickCall && rc == PCRE2_ERROR_NOMATCH)
            window = std::min(kWindowMax, window * 4);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (lastStart >= text.size()) break;
            from = characterStart(text, lastStart + 1);
            lastEmpty = false;
            continue;
        }
        if (rc < 0)
            return {ScanEnd::TooComplex, failingStart(*compiled_, match, text, from, lastStart, options, guard)};
        const auto found = spanOf(match, from);
        if (!found) break;
        if (withGroups) readGroups(match, groups);
        if (!visit(*found, groups)) break;
        from = found->end();
        lastEmpty = found->length == 0;
    }
    guard.reached(text.size());
    return {};
}

ScanOutcome RegexDialect::forEachMatch(std::string_view text, bool withGroups, const GroupVisit& visit) const {
    ScanGuard guard(text.size());
    return forEachMatch(text, guard, withGroups, visit);
}

ScanOutcome RegexDialect::forEachMatch(std::string_view text, ScanGuard& guard, const Visit& visit) const {
    return forEachMatch(text, guard, false,
                        [&](const RegexSpan& span, const std::vector<RegexSpan>&) { return visit(span); });
}

ScanOutcome RegexDialect::forEachMatch(std::string_view text, const Visit& visit) const {
    ScanGuard guard(text.size());
    return forEachMatch(text, guard, visit);
}

std::vector<RegexSpan> RegexDialect::findAll(std::string_view text, ScanOutcome* outcome) const {
    std::vector<RegexSpan> matches;
    const ScanOutcome end = forEachMatch(text, [&](const RegexSpan& span) {
        matches.push_back(span);
        return true;
    });
    if (outcome) *outcome = end;
    return matches;
}

size_t utf8CharCount(std::string_view utf8) {
    size_t count = 0;
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

size_t utf16Length(std::string_view utf8) {
    size_t count = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) count += byte >= 0xF0 ? 2 : 1;
    }
    return count;
}

}  // namespace qm
