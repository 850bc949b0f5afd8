/*
 * Stores colour schemes as one-line files in the user's Skins folder, one file per scheme name.
 * Write, read and remove first check the UTF-8 form of the Ansi name with isPlainFileName and
 * refuse any other name. They then reach the file through path(), and names() lists the folder
 * through fileStemsInFolder.
 */
#include "settings/ColourSchemeFile.h"

#include <algorithm>

#include "base/AnsiText.h"
#include "base/DataRoot.h"
#include "base/FileIO.h"
#include "codec/TextCodec.h"
#include "settings/FolderListing.h"

namespace fs = std::filesystem;

namespace qm {
namespace {

const char* const kExtension = ".color";

fs::path skinsFolder() {
    return DataRoot::userPath("Skins");
}

}  // namespace

fs::path ColourSchemeFile::path(std::string_view ansiName) {
    return skinsFolder() / (ansiToUtf8(ansiName) + kExtension);
}

bool ColourSchemeFile::write(std::string_view ansiName, const ColourSchemeValues& values) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return false;
    std::error_code ec;
    // The error is ignored, because a folder that cannot be made shows up as a failed write below.
    fs::create_directories(skinsFolder(), ec);
    const std::string line =
        std::to_string(values.hue) + "," + std::to_string(values.saturation) + "," + std::to_string(values.brightness);
    // The file holds the three numbers with no line break, for example "10,-5,0".
    return writeFileAtomic(path(ansiName), line).ok;
}

std::optional<ColourSchemeValues> ColourSchemeFile::read(std::string_view ansiName) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return std::nullopt;
    std::string bytes;
    if (!readFile(path(ansiName), bytes)) return std::nullopt;
    // Only the first line counts, split on commas, so "10,-5,300" reads as hue 10, saturation -5
    // and brightness 101.
    const std::vector<std::string> parts = ansi::split(ansi::split(bytes, "\r\n").front(), ',');
    // The sliders reach only so far; a value beyond them is a damaged file,
    // shown at the slider's end rather than wrapped around.
    auto number = [&](size_t i, long long limit) {
        // An absent part reads as 0, so a file holding only "10" gives hue 10, saturation 0 and
        // brightness 0.
        return i < parts.size() ? static_cast<int>(std::clamp(ansi::leadingNumber(parts[i]), -limit, limit)) : 0;
    };
    return ColourSchemeValues{number(0, 181), number(1, 101), number(2, 101)};
}

bool ColourSchemeFile::remove(std::string_view ansiName) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return false;
    std::error_code ec;
    // A missing file sets no error, so removing a scheme that is not there returns true.
    fs::remove(path(ansiName), ec);
    return !ec;
}

std::vector<std::string> ColourSchemeFile::names() {
    return fileStemsInFolder(skinsFolder(), kExtension);
}

}  // namespace qm
