#pragma once
// The 19 tools the editor carries, with their fixed IDs 1001-1019. What
// running one does is up to the main window, which binds the windows that
// exist (ExtensionLibrary::bindBuiltin); 1003 is an outside component.

#include <array>
#include <cstdint>
#include <string>

namespace qm {

struct BuiltinExtension {
    int id;
    const char* name;              // UTF-8
    const char* shortDescription;  // UTF-8
    const char* detail;            // UTF-8: what running it does, for the detail text
    const char* themeIcon;         // freedesktop icon name the window shows when the theme has it
    std::uint32_t colour;          // 0xRRGGBB of the badge that stands in otherwise
};

inline constexpr int kFirstBuiltinId = 1001;
inline constexpr int kLastBuiltinId = 1019;

const std::array<BuiltinExtension, 19>& builtinExtensions();
// nullptr for an ID outside 1001-1019.
const BuiltinExtension* findBuiltin(int id);

// The texts and icon of ExtensionLibrary::info, as Ansi text or bytes.
std::string builtinName(const BuiltinExtension& extension);
std::string builtinShortDescription(const BuiltinExtension& extension);
// The detail text as RTF.
std::string builtinDetail(const BuiltinExtension& extension);
// "<name>  ID:<id>", CR LF ("Quillmere" CR LF for 1006 and 1007), CR LF, "Quilmire Plug In.".
std::string builtinAbout(const BuiltinExtension& extension);
// A 16x16 XPM picture: a rounded badge in the extension's colour.
std::string builtinIcon(const BuiltinExtension& extension);

}  // namespace qm
