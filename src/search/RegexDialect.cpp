#include "search/RegexDialect.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

namespace qm {
namespace {

// Enough for every sensible expression on a large document, small enough
// that catastrophic backtracking gives up within a second or so.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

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

    ~Compiled() {
        pcre2_jit_stack_free(jitStack);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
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

// One match attempt; nothing on a miss or when the engine gives up.
std::optional<RegexSpan> matchOnce(const pcre2_code* code, pcre2_match_context* context, MatchData& match,
                                   std::string_view text, size_t from, uint32_t options) {
    const int rc = pcre2_match(code, bytes(text), text.size(), from, options, match.data, context);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
    // \K can put a match's start after its end; such a match is not a span.
    if (ovector[1] < ovector[0] || ovector[1] < from) return std::nullopt;
    return RegexSpan{ovector[0], ovector[1] - ovector[0]};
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
    uint32_t options =
        PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_DOTALL | PCRE2_ALT_BSUX | PCRE2_MATCH_INVALID_UTF;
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
        compiled->jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
        if (compiled->jitStack) pcre2_jit_stack_assign(compiled->context, nullptr, compiled->jitStack);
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
    auto found = matchOnce(compiled_->code, compiled_->context, match, text, from, 0);
    if (found && groups) readGroups(match, *groups);
    return found;
}

void RegexDialect::forEachMatch(
    std::string_view text, bool withGroups,
    const std::function<bool(const RegexSpan&, const std::vector<RegexSpan>&)>& visit) const {
    if (!compiled_) return;
    MatchData match(compiled_->code);
    if (!match.data) return;
    std::vector<RegexSpan> groups;
    size_t from = 0;
    bool lastEmpty = false;
    while (from <= text.size()) {
        // After an empty match the next may not be empty at the same place
        // (Perl's rule); it may still be empty one character further on.
        const auto found =
            matchOnce(compiled_->code, compiled_->context, match, text, from, lastEmpty ? PCRE2_NOTEMPTY_ATSTART : 0);
        if (!found) break;
        if (withGroups) readGroups(match, groups);
        if (!visit(*found, groups)) break;
        from = found->end();
        lastEmpty = found->length == 0;
    }
}

void RegexDialect::forEachMatch(std::string_view text, const std::function<bool(const RegexSpan&)>& visit) const {
    forEachMatch(text, false, [&](const RegexSpan& span, const std::vector<RegexSpan>&) { return visit(span); });
}

std::vector<RegexSpan> RegexDialect::findAll(std::string_view text) const {
    std::vector<RegexSpan> matches;
    forEachMatch(text, [&](const RegexSpan& span) {
        matches.push_back(span);
        return true;
    });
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
