// Any bytes as an MP3 file (and as a program or a .desktop file, for the
// version texts): the readers never read past the bytes they are given,
// and no tag field keeps a zero byte (the list's cells would end there).
#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/Id3Tags.h"
#include "fileops/VersionInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const qm::fileops::MemorySource source(bytes);
    for (const qm::fileops::Mp3Tags& tags : {qm::fileops::readMp3Tags(source), qm::fileops::parseId3v2(bytes),
                                             qm::fileops::parseId3v1(bytes.substr(0, 128))}) {
        for (const std::string* field : {&tags.title, &tags.artist, &tags.album, &tags.year, &tags.genre, &tags.track,
                                         &tags.comment, &tags.composer})
            if (field->find('\0') != std::string::npos) __builtin_trap();
    }
    qm::fileops::readElfVersion(source);
    qm::fileops::parseDesktopEntry(bytes);
    return 0;
}
