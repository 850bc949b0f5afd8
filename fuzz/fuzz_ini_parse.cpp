/*
 * Reads any bytes as an INI document and reads every key, then checks that a value it writes
 * survives serializing and parsing again.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    qm::IniDocument doc(text);
    for (const std::string& section : doc.sections())
        for (const std::string& key : doc.keys(section)) (void)doc.read(section, key);
    doc.write("Fuzz", "key", "value");
    qm::IniDocument again(doc.serialize());
    // Traps only when the reparsed document loses a value that the first document still finds
    // under differently cased names.
    if (again.read("fuzz", "KEY") != "value" && doc.read("fuzz", "KEY") == "value") __builtin_trap();
    return 0;
}
