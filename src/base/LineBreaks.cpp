/*
 * Finds, classifies, splits and rewrites line breaks byte by byte, and every function here loops
 * on find, which locates the next CR or LF, and lengthAt, which tells a two-byte CR LF from a lone
 * CR or LF. Survey carries the first kind seen and a mixed flag across pieces, holding back a CR
 * that ends a piece until the next piece shows whether an LF completes it.
 */
#include "base/LineBreaks.h"

namespace qm::linebreaks {

std::size_t find(std::string_view text, std::size_t from) {
    return text.find_first_of("\r\n", from);
}

std::string_view firstOf(std::string_view text, std::string_view fallback) {
    const std::size_t at = find(text);
    if (at == std::string_view::npos) return fallback;
    switch (lengthAt(text, at)) {
        case 2:
            return kCrLf;
        default:
            return text[at] == '\n' ? kLf : kCr;
    }
}

bool mixed(std::string_view text) {
    Survey survey;
    survey.add(text);
    return survey.mixed();
}

void Survey::record(std::string_view kind) {
    if (first_.empty())
        first_ = kind;
    else if (kind != first_)
        mixed_ = true;
}

void Survey::add(std::string_view piece) {
    std::size_t from = 0;
    // A CR left over from the last piece: an LF here completes CR LF and is skipped, anything else
    // makes it a lone CR, and an empty piece leaves it pending.
    if (pendingCr_ && !piece.empty()) {
        pendingCr_ = false;
        record(piece.front() == '\n' ? kCrLf : kCr);
        if (piece.front() == '\n') from = 1;
    }
    // Once two kinds were seen there is nothing more to learn.
    for (std::size_t at = find(piece, from); at != std::string_view::npos && !mixed_; at = find(piece, from)) {
        // A CR as the last byte may be half of a CR LF, so it waits for the next piece; add("a\r")
        // then add("\nb") records one CR LF.
        if (piece[at] == '\r' && at + 1 == piece.size()) {
            pendingCr_ = true;
            return;
        }
        const std::size_t length = lengthAt(piece, at);
        record(length == 2 ? kCrLf : piece[at] == '\n' ? kLf : kCr);
        from = at + length;
    }
}

std::string_view Survey::first(std::string_view fallback) const {
    if (!first_.empty()) return first_;
    return pendingCr_ ? kCr : fallback;
}

bool Survey::mixed() const {
    // A still-pending CR counts as a lone one here, so it makes the text mixed when the first kind
    // was LF or CR LF.
    return mixed_ || (pendingCr_ && !first_.empty() && first_ != kCr);
}

std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (std::size_t at = find(text); at != std::string_view::npos; at = find(text, from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + lengthAt(text, at);
    }
    lines.push_back(text.substr(from));
    return lines;
}

Lines linesOf(std::string_view text, std::string_view fallback) {
    Lines result;
    result.lineBreak = firstOf(text, fallback);
    result.lines = split(text);
    // Example: "a\nb\n" splits to a, b, "" and becomes a, b with finalBreak; "" stays one empty
    // line, since a single line is never popped.
    if (result.lines.size() > 1 && result.lines.back().empty()) {
        result.lines.pop_back();
        result.finalBreak = true;
    }
    return result;
}

std::string convert(std::string_view text, std::string_view lineBreak) {
    std::string out;
    // Reserved at the input's size; turning LF into CR LF grows past it through append.
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = find(text); at != std::string_view::npos; at = find(text, from)) {
        out.append(text.substr(from, at - from));
        out.append(lineBreak);
        from = at + lengthAt(text, at);
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace qm::linebreaks
