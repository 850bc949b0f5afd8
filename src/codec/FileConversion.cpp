/*
 * Decides whether a file's bytes may be rewritten in another encoding and produces the new bytes
 * when they may. convertFile first settles the source encoding, then refuses non-text before any
 * conversion, then runs TextCodec::convert under a strict copy of the caller's policy and maps its
 * outcome to exactly one refusal. refusalText turns that refusal into the message shown to the
 * user.
 */
#include "codec/FileConversion.h"

#include "codec/TextCodec.h"

namespace qm {

TextEncoding detectFileEncoding(std::string_view bytes) {
    return TextCodec::detect(bytes, DetectRule::MarkThenContent);
}

bool looksLikeText(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) return true;
    // substr clamps to the input, so a file shorter than the probe window is checked whole, and
    // empty input counts as text.
    return bytes.substr(0, kTextProbeBytes).find('\0') == std::string_view::npos;
}

FileConversion convertFile(std::string_view bytes, std::optional<TextEncoding> source, TextEncoding target,
                           int codePage, const CodecPolicy& policy) {
    FileConversion out;
    out.from = source ? *source : detectFileEncoding(bytes);
    if (!looksLikeText(bytes, out.from)) {
        out.refusal = FileConversion::Refusal::NotText;
        return out;
    }
    // The caller's policy is copied so its other settings still apply while the strategy can no
    // longer drop or replace characters.
    CodecPolicy strict = policy;
    strict.strategy = EncodingStrategy::Strict;
    ConvertResult result = TextCodec::convert(bytes, out.from, target, codePage, codePage, strict);
    out.badBytes = result.decode.badBytes;
    out.lostCharacters = result.lostCharacters;
    // Invalid input is reported ahead of loss, and bytes is filled only when neither applies, so a
    // refused conversion carries no output.
    if (!result.decode.valid)
        out.refusal = FileConversion::Refusal::Invalid;
    else if (!result.ok || result.lostCharacters > 0)
        out.refusal = FileConversion::Refusal::Lossy;
    else
        out.bytes = std::move(result.bytes);
    return out;
}

std::filesystem::path conversionBackupPath(const std::filesystem::path& file) {
    return file.parent_path() / (file.stem().string() + "_备份_" + file.extension().string());
}

std::string refusalText(const FileConversion& conversion, TextEncoding target) {
    switch (conversion.refusal) {
        case FileConversion::Refusal::None:
            return {};
        case FileConversion::Refusal::NotText:
            return "不是文本文件";
        case FileConversion::Refusal::Invalid:
            return "不是有效的 " + std::string(encodingLabel(conversion.from)) + " 文本（" +
                   std::to_string(conversion.badBytes) + " 个无效字节）";
        case FileConversion::Refusal::Lossy:
            // When the conversion failed without counting lost characters, the number and its
            // measure word are left out of the sentence.
            return "有" +
                   (conversion.lostCharacters > 0 ? " " + std::to_string(conversion.lostCharacters) + " 个" : "") +
                   "字符无法用 " + std::string(encodingLabel(target)) + " 表示";
    }
    return {};
}

}  // namespace qm
