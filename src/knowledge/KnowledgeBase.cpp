/*
 * Lists the .txt and .md files under one folder tree as title and path pairs, and reads a chosen
 * file as UTF-8 with LF line ends. entries() needs the folder, while read() is static and works on
 * any path, such as an entry's file. The two share no state.
 */
#include "knowledge/KnowledgeBase.h"

#include <algorithm>
#include <system_error>

#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"

namespace qm {
namespace fs = std::filesystem;
namespace {

// The lead byte's range gives the number of continuation bytes, and each of those must be present
// and match 10xxxxxx. For example, C3 A9 passes, while C3 at the end, or any lead byte from 80 to
// C1, fails.
bool validUtf8(std::string_view bytes) {
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        for (int k = 1; k <= follow; ++k)
            if (i + k >= n || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// CR LF becomes one LF and a lone CR becomes LF, so "a\r\nb\rc" becomes "a\nb\nc".
std::string lfOnly(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

KnowledgeBase::KnowledgeBase(fs::path folder) : folder_(std::move(folder)) {}

KnowledgeBase KnowledgeBase::standard() {
    return KnowledgeBase(DataRoot::userPath("Wiki"));
}

std::vector<KnowledgeEntry> KnowledgeBase::entries() const {
    std::vector<KnowledgeEntry> found;
    std::error_code ec;
    // The error_code overloads end the walk at the first error instead of throwing, so a missing
    // folder gives an empty list.
    for (fs::recursive_directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string extension = it->path().extension().string();
        std::string lower;
        // Only ASCII letters are lowered, so ".TXT" and ".Md" match too.
        for (char c : extension) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower != ".txt" && lower != ".md") continue;
        // For example, <folder>/sub/a.md gives the title "sub/a".
        fs::path relative = it->path().lexically_relative(folder_);
        relative.replace_extension();
        found.push_back({relative.generic_string(), it->path()});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.title < b.title; });
    return found;
}

std::string KnowledgeBase::read(const fs::path& file) {
    std::string bytes;
    if (!readFile(file, bytes)) return {};
    const TextEncoding encoding = TextCodec::detect(bytes);
    std::string utf8;
    if (encoding == TextEncoding::Ansi) {
        // Bytes with no detected mark that already form valid UTF-8 are kept as they are; anything
        // else is taken as ANSI text and converted.
        utf8 = validUtf8(bytes) ? bytes : ansiToUtf8(bytes);
    } else {
        const ConvertResult converted = TextCodec::convert(bytes, encoding, TextEncoding::Utf8, 0, 0, CodecPolicy{});
        // Converting keeps a mark, so it is stripped here to keep it out of the text.
        utf8 = std::string(TextCodec::stripBom(converted.bytes));
    }
    return lfOnly(std::move(utf8));
}

}  // namespace qm
