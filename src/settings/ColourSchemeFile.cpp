#include "settings/ColourSchemeFile.h"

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

// The name must stay one file inside Skins. The characters are the ones the
// failure message names (and ":"), so that a scheme written here is a valid
// file name on every system the folder may travel to.
bool isPlainFileName(const std::string& utf8) {
    if (utf8.empty() || utf8 == "." || utf8 == "..") return false;
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::string_view("\"\\/?*|<>:").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace

fs::path ColourSchemeFile::path(std::string_view ansiName) {
    return skinsFolder() / (ansiToUtf8(ansiName) + kExtension);
}

bool ColourSchemeFile::write(std::string_view ansiName, const ColourSchemeValues& values) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return false;
    std::error_code ec;
    fs::create_directories(skinsFolder(), ec);
    const std::string line =
        std::to_string(values.hue) + "," + std::to_string(values.saturation) + "," + std::to_string(values.brightness);
    return writeFileAtomic(path(ansiName), line).ok;
}

std::optional<ColourSchemeValues> ColourSchemeFile::read(std::string_view ansiName) {
    if (!isPlainFileName(ansiToUtf8(ansiName))) return std::nullopt;
    std::string bytes;
    if (!readFile(path(ansiName), bytes)) return std::nullopt;
    const std::vector<std::string> parts = ansi::split(ansi::split(bytes, "\r\n").front(), ',');
    auto number = [&](size_t i) { return i < parts.size() ? static_cast<int>(ansi::leadingNumber(parts[i])) : 0; };
    return ColourSchemeValues{number(0), number(1), number(2)};
}

std::vector<std::string> ColourSchemeFile::names() {
    return fileStemsInFolder(skinsFolder(), kExtension);
}

}  // namespace qm
