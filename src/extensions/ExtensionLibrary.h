#pragma once
// Everything the editor can launch as an extension, by numeric ID: the 19
// built-in tools (1001-1019) and the external plug-ins the user registered
// (7002 upward). The command interpreter's "id:" verb, the library window,
// the quick-function panel and the main window's shortcut all launch
// through run().

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "extensions/PluginRegistry.h"
#include "extensions/ProgramLauncher.h"

namespace qm {

enum class ExtensionInfo : int { Name = 0, ShortDescription = 1, Detail = 2, About = 3, Icon = 4 };

class ExtensionLibrary {
public:
    static constexpr int kTextCalculatorId = 1003;
    // Where the missing-component message sends the user for 文本计算器.
    static constexpr const char* kComponentDownloadPage = "https://quillmere.org/download";

    // The launcher must outlive the library. Messages go through userPrompt().
    explicit ExtensionLibrary(ProgramLauncher& launcher);

    // Ansi text or bytes about an extension: for 1001-1019 the built-in's
    // name, short description, detail (RTF), about text or icon (XPM); for
    // 7001 and above the listed plug-in's name, short description, the
    // bytes of PI_<id>.Rtf, its path + CR LF CR LF + about text, or the
    // bytes of PI_<id>.Ico. Empty for anything else, 0 included.
    static std::string info(int id, ExtensionInfo kind);
    static std::string info(int id, int kind) { return info(id, static_cast<ExtensionInfo>(kind)); }

    // Launches the extension. A built-in runs what the main window bound to
    // it (1003 starts its outside component or says where to get it); an
    // ID above 7000 starts the listed plug-in. False when nothing was
    // launched: an unbound built-in, an ID without a record, a failed start.
    bool run(int id);

    // A new ID for a plug-in saved with this path (PluginRegistry::allocateId).
    static int allocateId(std::string_view filePath);

    // What running a built-in does; the main window binds the tools whose
    // windows exist. An empty function unbinds.
    void bindBuiltin(int id, std::function<void()> open);
    // Whether running the built-in does anything (1003 always answers).
    bool isBound(int id) const;

    // The component of 1003 under UserData/PlugIns/文本计算器: the native
    // program "文本计算器" or, as shipped for Windows, "文本计算器.exe";
    // empty when neither exists.
    static std::filesystem::path textCalculatorProgram();

private:
    bool runTextCalculator();

    ProgramLauncher& launcher_;
    std::map<int, std::function<void()>> builtins_;
};

}  // namespace qm
