/*
 * Counts characters, works out the text's size in three encodings, both plain and as a one-entry
 * ZIP archive, and turns sizes into labels and bar widths. Counting walks the UTF-8 bytes directly
 * and counts code points beyond U+FFFF as two UTF-16 units. The ZIP sizes deflate each byte form
 * in memory and add the fixed archive overhead. barWidths and compressedBarWidths scale the bars
 * from the results of sizes and zipSizes.
 */
#include "tools/TextStatistics.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

#include "codec/TextCodec.h"
#include "editor/GbkCoverage.h"
#include "tools/ToolText.h"

namespace qm {
namespace {

// Code points of UTF-8 text, a malformed byte standing for itself as U+FFFD.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit visit) {
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            visit(static_cast<char32_t>(lead));
            ++i;
            continue;
        }
        // The lead byte gives the length; a stray continuation byte, a truncated sequence or a
        // missing continuation byte falls back to length 1, visited as one U+FFFD.
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > utf8.size()) length = 1;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) length = 1;
        char32_t cp = 0xFFFD;
        if (length > 1) {
            // The mask keeps the lead's payload bits (0x1F, 0x0F and 0x07 for 2, 3 and 4 bytes):
            // C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = U+00E9.
            cp = lead & (0x7F >> length);
            for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        visit(cp);
        i += length;
    }
}

// minizip's zipOpenNewFileInZip at Z_DEFAULT_COMPRESSION: raw deflate,
// default window and memory level.
std::int64_t deflatedSize(std::string_view bytes) {
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form of a
    // ZIP entry's data.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return -1;
    std::vector<unsigned char> buffer(1 << 16);
    std::int64_t total = 0;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    size_t left = bytes.size();
    int status = Z_OK;
    do {
        // avail_in is a uInt, so input is fed in chunks of at most 1 GiB, with Z_FINISH on the
        // last one; empty input finishes at once.
        const uInt chunk = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        stream.avail_in = chunk;
        left -= chunk;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            // Output is only counted: the 64 KiB buffer is reused and drained until deflate leaves
            // room in it.
            total += static_cast<std::int64_t>(buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    // Any end other than a finished stream reports -1.
    return status == Z_STREAM_END ? total : -1;
}

std::string twoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::int64_t TextStatistics::totalCharacters(std::string_view utf8) {
    return tooltext::utf16Length(utf8);
}

std::int64_t TextStatistics::visibleCharacters(std::string_view utf8) {
    std::int64_t total = 0, invisible = 0;
    forEachCodePoint(utf8, [&](char32_t cp) {
        total += cp > 0xFFFF ? 2 : 1;
        // Each listed code point is one UTF-16 unit, so subtracting 1 per occurrence from the unit
        // total is exact: "a\tb" gives 3 - 1 = 2.
        invisible += cp == 0x3000 || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x1E;
    });
    return total - invisible;
}

std::int64_t TextStatistics::occurrences(std::string_view utf8, std::string_view needle) {
    return tooltext::countOccurrences(utf8, needle);
}

TextSizes TextStatistics::sizes(std::string_view utf8) {
    TextSizes sizes;
    const GbkCoverage& gbk = GbkCoverage::instance();
    std::int64_t units = 0;
    // With the GBK coverage table each code point's ANSI length is summed in the same pass;
    // without it the text is converted and the bytes are counted.
    if (gbk.valid()) {
        forEachCodePoint(utf8, [&](char32_t cp) {
            units += cp > 0xFFFF ? 2 : 1;
            sizes.ansi += gbk.ansiLength(cp);
        });
    } else {
        units = tooltext::utf16Length(utf8);
        sizes.ansi = static_cast<std::int64_t>(utf8ToAnsi(utf8).size());
    }
    // The 3 and the 2 are the byte-order marks: "中a" is 4 UTF-8 bytes, so 7, and 2 UTF-16 units,
    // so 6.
    sizes.utf8 = static_cast<std::int64_t>(utf8.size()) + 3;
    sizes.unicode = units * 2 + 2;
    return sizes;
}

std::int64_t TextStatistics::zipArchiveSize(std::string_view bytes) {
    const std::int64_t compressed = deflatedSize(bytes);
    // A deflate failure shows as size 0.
    if (compressed < 0) return 0;
    // With the 15-character entry name the overhead comes to 128 bytes, so the archive is the
    // deflated size plus 128.
    const auto name = static_cast<std::int64_t>(kZipEntryName.size());
    // Local header (30) and central directory entry (46), each with the
    // name, and the end-of-directory record (22).
    return 30 + name + compressed + 46 + name + 22;
}

TextSizes TextStatistics::zipSizes(std::string_view utf8) {
    TextSizes sizes;
    sizes.ansi = zipArchiveSize(utf8ToAnsi(utf8));
    // The UTF-8 form carries its byte-order mark and the ANSI form has none, as in sizes.
    sizes.utf8 = zipArchiveSize("\xEF\xBB\xBF" + std::string(utf8));
    const icu::UnicodeString text = tooltext::toUnicode(utf8);
    std::string utf16("\xFF\xFE", 2);
    utf16.reserve(2 + 2 * static_cast<size_t>(text.length()));
    // Each UTF-16 unit is written low byte first after the FF FE mark, and a surrogate pair as two
    // units.
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
    }
    sizes.unicode = zipArchiveSize(utf16);
    return sizes;
}

std::string TextStatistics::megabytes(std::int64_t bytes) {
    // For example, 1572864 bytes gives "1.50(MB)".
    return twoDecimals(bytes / 1048576.0) + "(MB)";
}
std::string TextStatistics::kilobytes(std::int64_t bytes) {
    return twoDecimals(bytes / 1024.0) + "(KB)";
}
std::string TextStatistics::byteCount(std::int64_t bytes) {
    return std::to_string(bytes) + "(字节)";
}

std::array<int, 3> TextStatistics::barWidths(const TextSizes& sizes) {
    const double sum = static_cast<double>(sizes.ansi + sizes.utf8 + sizes.unicode);
    if (sum <= 0) return {0, 0, 0};
    // Each width is truncated, so the three can total a little less than kBarsWidth: sizes 1, 2
    // and 4 give 61, 123 and 246, together 430.
    auto width = [&](std::int64_t size) { return static_cast<int>(kBarsWidth * (size / sum)); };
    return {width(sizes.ansi), width(sizes.utf8), width(sizes.unicode)};
}

std::array<int, 3> TextStatistics::compressedBarWidths(const TextSizes& plain, const TextSizes& zipped) {
    const std::array<int, 3> bars = barWidths(plain);
    auto scale = [](int bar, std::int64_t zip, std::int64_t size) {
        // Traced: a 216-unit bar with 300 zipped bytes out of 1200 plain gives 54; a plain size of
        // zero gives 0.
        return size > 0 ? static_cast<int>(bar * (static_cast<double>(zip) / size)) : 0;
    };
    return {scale(bars[0], zipped.ansi, plain.ansi), scale(bars[1], zipped.utf8, plain.utf8),
            scale(bars[2], zipped.unicode, plain.unicode)};
}

}  // namespace qm
