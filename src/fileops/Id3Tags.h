#pragma once
// MP3 tags for the media page: ID3v2 (versions 2.2 to 2.4) at the start of
// the file, else ID3v1 in its last 128 bytes. Every size in a tag is
// checked against the bytes that are really there: a damaged tag yields
// what it holds up to the damage, never a read past the tag or the file.

#include <cstdint>
#include <string>
#include <string_view>

#include "fileops/ByteSource.h"

namespace qm::fileops {

// UTF-8 texts; empty when the tag lacks the field.
struct Mp3Tags {
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string genre;
    std::string track;
    std::string comment;
    std::string composer;
    bool found = false;  // a tag was read (its fields may still be empty)
};

// The 28-bit synchsafe integer of four bytes of seven bits each, most
// significant first (an ID3v2 tag's size, a v2.4 frame's size).
std::uint32_t synchsafe(const unsigned char bytes[4]);

// A whole ID3v2 tag's length including its 10-byte header, or 0 when the
// bytes do not start with an acceptable header ("ID3", version and flags
// bytes other than FF, size bytes below 80).
std::uint64_t id3v2TagLength(std::string_view header);

// The name of genre n of the standard ID3 list (with the Winamp
// extensions, 0 to 191); empty for any other number.
std::string_view genreName(int n);
// A TCON text as shown: "(n)" is genre n's name, a text after ")" is shown
// as it is, a bare number (v2.4) is a genre number too.
std::string genreText(std::string_view text);

// The tag at the start of these bytes (the file's first bytes, as many as
// the header asks for or fewer when the file is shorter).
Mp3Tags parseId3v2(std::string_view bytes);
// The tag of a file's last 128 bytes ("TAG" ...).
Mp3Tags parseId3v1(std::string_view last128);

// ID3v2 when the file starts with an acceptable header, else ID3v1.
Mp3Tags readMp3Tags(const ByteSource& source);

}  // namespace qm::fileops
