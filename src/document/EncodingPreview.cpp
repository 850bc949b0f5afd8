/*
 * Builds the four-way encoding preview. The start of a file is read once, at most 256 KiB, and its
 * mark is dropped. Each TextEncoding value from 0 to 3 then renders that body as Ansi program text
 * in the configured code page. preview() converts a small first cut and widens to everything read
 * only when the result is shorter than kPreviewBytes; firstBytes then trims it to whole Ansi
 * characters. The selected encoding is kept apart from the entries and reaches the reopen
 * callback, plus one, only when confirm runs.
 */
#include "document/EncodingPreview.h"

#include <algorithm>
#include <fstream>

#include "base/AnsiText.h"
#include "codec/TextCodec.h"
#include "document/PieceConversion.h"
#include "settings/SettingsStore.h"

namespace qm {
namespace {

// A preview needs 800 bytes of text. The first try converts a few KB; only
// when a reading drops most of them (the wrong encoding often does) is the
// rest of what was read converted. A large file is never read whole.
constexpr std::size_t kFirstTry = 8 * 1024;
// Bounds what fromFile reads, and so also the most that the second pass in preview() can convert.
constexpr std::size_t kReadLimit = 256 * 1024;

// An unopenable file yields an empty string, and so four empty previews. The buffer is sized to
// the limit and then shrunk to gcount(), so a 100-byte file gives exactly 100 bytes.
std::string readStart(const std::filesystem::path& file, std::size_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::string readAs(std::string_view bytes, TextEncoding encoding, int codePage, const CodecPolicy& policy) {
    if (encoding != TextEncoding::Ansi) return convertPiece(bytes, encoding, TextEncoding::Ansi, codePage, policy);
    // Ansi: what survives a trip through the editor's UTF-8.
    const std::string utf8 = convertPiece(bytes, TextEncoding::Ansi, TextEncoding::Utf8, codePage, policy);
    // Ansi is shown as it would survive loading: decoded to UTF-8 and encoded back, so bytes the
    // code page cannot decode show up changed.
    return convertPiece(utf8, TextEncoding::Utf8, TextEncoding::Ansi, codePage, policy);
}

// At most kPreviewBytes, never half a character.
std::string firstBytes(std::string text) {
    if (text.size() <= EncodingPreview::kPreviewBytes) return text;
    // Here the text is longer than kPreviewBytes, so the walk always stops at the first character
    // that would cross 800 before reaching the end. A two-byte character starting at byte 799 ends
    // the result at 799.
    std::size_t end = 0;
    while (end + ansi::charLength(text, end) <= EncodingPreview::kPreviewBytes) end += ansi::charLength(text, end);
    text.resize(end);
    return text;
}

std::string preview(std::string_view body, TextEncoding encoding, int codePage, const CodecPolicy& policy) {
    std::string text;
    // There are two passes: 8192 bytes, then the whole body. For a 3000-byte body, the first cut
    // is already 3000, so the loop breaks after one pass.
    for (const std::size_t wanted : {kFirstTry, body.size()}) {
        std::size_t cut = characterBoundary(body, wanted, encoding);
        // A cut of 0 means no character ends by `wanted`, so a plain byte count is used instead.
        if (cut == 0) cut = std::min(body.size(), wanted);
        text = readAs(body.substr(0, cut), encoding, codePage, policy);
        // Stops once enough text came out or nothing more is left to convert.
        if (text.size() >= EncodingPreview::kPreviewBytes || cut == body.size()) break;
    }
    return firstBytes(std::move(text));
}

std::string entryLabel(TextEncoding encoding, int codePage) {
    // The label starts with the enum value and a dot, so its number matches the entry's index and
    // the value select() takes.
    const std::string number = std::to_string(static_cast<int>(encoding)) + ".";
    if (encoding == TextEncoding::Ansi) return number + "ANSI(" + std::to_string(codePage) + ansiLiteral("）");
    return number + std::string(encodingLabel(encoding));
}

}  // namespace

EncodingPreview::EncodingPreview(std::string_view fileBytes, int ansiCodePage, const CodecPolicy& policy,
                                 TextEncoding initial)
    : selected_(initial) {
    const std::string_view body = TextCodec::stripBom(fileBytes);
    // The entry index equals the enum value, so entries_[n].encoding is n for each of the four.
    for (int n = 0; n < 4; ++n) {
        EncodingPreviewEntry& entry = entries_[static_cast<std::size_t>(n)];
        entry.encoding = static_cast<TextEncoding>(n);
        entry.label = entryLabel(entry.encoding, ansiCodePage);
        entry.text = preview(body, entry.encoding, ansiCodePage, policy);
    }
}

EncodingPreview EncodingPreview::fromFile(const std::filesystem::path& file, const SettingsStore& settings,
                                          TextEncoding initial) {
    return EncodingPreview(readStart(file, kReadLimit), settings.integer(SettingKey::AnsiCodePage),
                           settings.codecPolicy(), initial);
}

const std::string& EncodingPreview::title() {
    return ansiLiteral("编码选择窗口");
}

const std::string& EncodingPreview::prompt() {
    return ansiLiteral("根据预览指定一个编码，编辑中的文件将以指定编码重新打开");
}

void EncodingPreview::select(int encoding) {
    // An out-of-range value leaves the previous selection in place.
    if (isValidEncoding(encoding)) selected_ = static_cast<TextEncoding>(encoding);
}

bool EncodingPreview::confirm(const ReopenWithEncoding& reopen) const {
    // An empty callback gives false without being called. The value passed is the enum value plus
    // one, as ReopenWithEncoding expects.
    return reopen && reopen(static_cast<int>(selected_) + 1);
}

std::string encodingReportText(std::string_view fileNameAnsi, TextEncoding encoding) {
    // The file name is joined as given, with no conversion, so the caller passes it already in
    // Ansi.
    return std::string(fileNameAnsi) + ansiLiteral(" 的文件编码是:") + std::string(encodingLabel(encoding));
}

const std::string& encodingReportTitle() {
    return ansiLiteral("Quillmere 识别文本编码");
}

}  // namespace qm
