/*
 * Reads the title, artist and other text fields of an MP3 file's tag, preferring an ID3v2 tag at
 * the file's start and falling back to the 128-byte ID3v1 block at its end. readMp3Tags reads ten
 * header bytes through the ByteSource. When id3v2TagLength accepts them, it reads up to the tag's
 * length, capped by the file size and kMaxTagBytes, and hands the bytes to parseId3v2. parseId3v2
 * undoes unsynchronisation, skips any extended header and walks the frame headers, passing each
 * readable frame through fieldOf and store, which decode text via decodeText into Mp3Tags. Frame
 * sizes are clamped to the bytes present, so a cut-off tag stops after the damaged frame.
 */
#include "fileops/Id3Tags.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codec/TextCodec.h"

namespace qm::fileops {
namespace {

// A tag larger than this is read only this far: the text frames come
// first in every writer we know, and a picture frame of a few megabytes
// fits well inside.
constexpr std::uint64_t kMaxTagBytes = 64ull << 20;

// Indexed by the ID3v1 genre byte and by the number in a TCON text, so each entry's position is
// its genre number and the order must not change; genreName checks indexes against the array size.
const std::array<std::string_view, 192> kGenres = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
    "Folk",
    "Folk-Rock",
    "National Folk",
    "Swing",
    "Fast Fusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "Gothic Rock",
    "Progressive Rock",
    "Psychedelic Rock",
    "Symphonic Rock",
    "Slow Rock",
    "Big Band",
    "Chorus",
    "Easy Listening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "Chamber Music",
    "Sonata",
    "Symphony",
    "Booty Bass",
    "Primus",
    "Porn Groove",
    "Satire",
    "Slow Jam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "Power Ballad",
    "Rhythmic Soul",
    "Freestyle",
    "Duet",
    "Punk Rock",
    "Drum Solo",
    "A capella",
    "Euro-House",
    "Dance Hall",
    "Goa",
    "Drum & Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Afro-Punk",
    "Polsk Punk",
    "Beat",
    "Christian Gangsta Rap",
    "Heavy Metal",
    "Black Metal",
    "Crossover",
    "Contemporary Christian",
    "Christian Rock",
    "Merengue",
    "Salsa",
    "Thrash Metal",
    "Anime",
    "JPop",
    "Synthpop",
    "Abstract",
    "Art Rock",
    "Baroque",
    "Bhangra",
    "Big Beat",
    "Breakbeat",
    "Chillout",
    "Downtempo",
    "Dub",
    "EBM",
    "Eclectic",
    "Electro",
    "Electroclash",
    "Emo",
    "Experimental",
    "Garage",
    "Global",
    "IDM",
    "Illbient",
    "Industro-Goth",
    "Jam Band",
    "Krautrock",
    "Leftfield",
    "Lounge",
    "Math Rock",
    "New Romantic",
    "Nu-Breakz",
    "Post-Punk",
    "Post-Rock",
    "Psytrance",
    "Shoegaze",
    "Space Rock",
    "Trop Rock",
    "World Music",
    "Neoclassical",
    "Audiobook",
    "Audio Theatre",
    "Neue Deutsche Welle",
    "Podcast",
    "Indie Rock",
    "G-Funk",
    "Dubstep",
    "Garage Rock",
    "Psybient",
};

// Reads a byte as unsigned so bytes 0x80 and up compare and shift as 128 to 255 rather than as
// negative chars; there is no bounds check, so callers must ensure i < bytes.size().
unsigned char at(std::string_view bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

// Assembles count bytes most significant first; count is 3 or 4 at every call, so the result fits
// 32 bits, e.g. bytes 00 00 01 02 give 258.
std::uint32_t bigEndian(std::string_view bytes, std::size_t from, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | at(bytes, from + i);
    return value;
}

// Copies four bytes into a plain array for the public synchsafe; every caller has already ensured
// from + 4 <= bytes.size().
std::uint32_t synchsafeAt(std::string_view bytes, std::size_t from) {
    unsigned char four[4];
    std::memcpy(four, bytes.data() + from, 4);
    return synchsafe(four);
}

// Unsynchronisation inserted a zero after every FF; it is taken out again.
std::string resynchronise(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // Only a zero directly after FF is skipped, so FF 00 00 becomes FF 00 and an FF at the
        // very end is kept.
        if (at(bytes, i) == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == '\0') ++i;
    }
    return out;
}

// Encodes one code point as 1 to 4 UTF-8 bytes by range, e.g. U+00E9 is below 0x800 and becomes C3
// A9; the values passed in from utf16ToUtf8 never exceed U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 in the given byte order; a byte-order mark at the start of any of
// the strings (v2.4 frames may hold several) sets the order from there on.
// Zero characters are dropped, a lone surrogate becomes U+FFFD, an odd last
// byte is ignored.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndianOrder) {
    std::string out;
    // Starts true and is set again after every zero unit, so a byte-order mark is honoured at the
    // start of each string in the frame, not only the first.
    bool atStringStart = true;
    std::size_t i = 0;
    // Combines the two bytes at k into one 16-bit unit; it reads k + 1, so callers check that
    // first, and it captures bigEndianOrder by reference so a byte-order mark changes the order
    // for every later unit.
    const auto unitAt = [&](std::size_t k) -> char32_t {
        return bigEndianOrder ? (char32_t(at(bytes, k)) << 8 | at(bytes, k + 1))
                              : (char32_t(at(bytes, k + 1)) << 8 | at(bytes, k));
    };
    // Two bytes are needed per unit, so an odd trailing byte is never read.
    while (i + 1 < bytes.size()) {
        if (atStringStart && ((at(bytes, i) == 0xFF && at(bytes, i + 1) == 0xFE) ||
                              (at(bytes, i) == 0xFE && at(bytes, i + 1) == 0xFF))) {
            // FE FF marks big-endian and FF FE little-endian; the mark itself adds nothing to the
            // output.
            bigEndianOrder = at(bytes, i) == 0xFE;
            i += 2;
            atStringStart = false;
            continue;
        }
        char32_t c = unitAt(i);
        i += 2;
        // A zero unit ends a string, so the next unit may be a new byte-order mark.
        atStringStart = c == 0;
        if (c == 0) continue;
        // A high surrogate pairs with a following low surrogate: D83D then DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                const char32_t low = unitAt(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            // Reached when the high surrogate is the last unit or is not followed by a low
            // surrogate; that following unit is not consumed and is decoded on its own.
            c = 0xFFFD;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Drops every zero byte wherever it is, which both removes terminators and joins the several
// strings of a v2.4 frame with nothing between them.
std::string withoutZeros(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        if (c != '\0') out += c;
    return out;
}

// Text in one of the four ID3v2 encodings as UTF-8: 0 is the program's
// ANSI text (what Chinese tag writers put there, rather than Latin-1),
// 1 UTF-16 with a byte-order mark, 2 UTF-16BE, 3 UTF-8; an unknown
// encoding byte reads as 0.
std::string decodeText(unsigned char encoding, std::string_view bytes) {
    switch (encoding) {
        case 1:
            return utf16ToUtf8(bytes, false);
        case 2:
            return utf16ToUtf8(bytes, true);
        case 3:
            return withoutZeros(bytes);
        default:
            // Zeros are removed before ansiToUtf8, so terminators never reach the converter.
            return ansiToUtf8(withoutZeros(bytes));
    }
}

// A text frame is one encoding byte followed by the text; an empty frame gives an empty string,
// which store treats as unset, so a later frame of the same kind can still fill the field.
std::string textFrame(std::string_view content) {
    if (content.empty()) return {};
    return decodeText(at(content, 0), content.substr(1));
}

// COMM: encoding, three bytes of language, a description ended by the
// encoding's terminator, then the comment.
std::string commentFrame(std::string_view content) {
    // Four bytes are the minimum for the encoding plus the language; anything shorter gives no
    // comment.
    if (content.size() < 4) return {};
    const unsigned char encoding = at(content, 0);
    const std::string_view rest = content.substr(4);
    // Defaults to the end, so when the description has no terminator the comment is empty rather
    // than the description.
    std::size_t textStart = rest.size();
    if (encoding == 1 || encoding == 2) {
        // UTF-16 descriptions end in a zero unit at an even offset, so the scan steps by two: in
        // 41 00 00 42 the zeros at offsets 1 and 2 belong to different units and do not end the
        // description.
        for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
            if (rest[i] == '\0' && rest[i + 1] == '\0') {
                textStart = i + 2;
                break;
            }
    } else if (const std::size_t zero = rest.find('\0'); zero != std::string_view::npos) {
        textStart = zero + 1;
    }
    return decodeText(encoding, rest.substr(textStart));
}

// None stands for frame ids not in the table; Year and RecordingTime both fill tags.year.
enum class Field { None, Title, Artist, Album, Year, RecordingTime, Genre, Track, Comment, Composer };

// Linear search over 17 ids: nine four-letter ids of v2.3 and v2.4, then eight three-letter ids of
// v2.2; parseId3v2 cuts the id to 3 or 4 characters by version, so the two sets cannot match each
// other's frames.
Field fieldOf(std::string_view id) {
    static const std::array<std::pair<std::string_view, Field>, 17> ids = {{
        {"TIT2", Field::Title},
        {"TPE1", Field::Artist},
        {"TALB", Field::Album},
        {"TYER", Field::Year},
        {"TDRC", Field::RecordingTime},
        {"TCON", Field::Genre},
        {"TRCK", Field::Track},
        {"COMM", Field::Comment},
        {"TCOM", Field::Composer},
        {"TT2", Field::Title},
        {"TP1", Field::Artist},
        {"TAL", Field::Album},
        {"TYE", Field::Year},
        {"TCO", Field::Genre},
        {"TRK", Field::Track},
        {"COM", Field::Comment},
        {"TCM", Field::Composer},
    }};
    for (const auto& [name, field] : ids)
        if (name == id) return field;
    return Field::None;
}

// The first frame of each kind that holds a text wins.
void store(Mp3Tags& tags, Field field, std::string_view content) {
    switch (field) {
        case Field::Title:
            if (tags.title.empty()) tags.title = textFrame(content);
            break;
        case Field::Artist:
            if (tags.artist.empty()) tags.artist = textFrame(content);
            break;
        case Field::Album:
            if (tags.album.empty()) tags.album = textFrame(content);
            break;
        case Field::Year:
        case Field::RecordingTime:
            // v2.4 has TDRC ("2009-05-01") in place of TYER.
            if (tags.year.empty()) tags.year = textFrame(content);
            break;
        case Field::Genre:
            // The TCON text passes through genreText, so "(17)" is stored as "Rock".
            if (tags.genre.empty()) tags.genre = genreText(textFrame(content));
            break;
        case Field::Track:
            if (tags.track.empty()) tags.track = textFrame(content);
            break;
        case Field::Comment:
            // commentFrame drops the language and description; the first COMM with non-empty text
            // wins, whatever its language.
            if (tags.comment.empty()) tags.comment = commentFrame(content);
            break;
        case Field::Composer:
            if (tags.composer.empty()) tags.composer = textFrame(content);
            break;
        case Field::None:
            break;
    }
}

// ID3v1 fields are fixed-width and padded with zeros or spaces: the text is cut at the first zero,
// then spaces are trimmed from both ends before ANSI conversion, so a field of only padding gives
// an empty string.
std::string trimmedField(std::string_view bytes) {
    if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return ansiToUtf8(bytes);
}

}  // namespace

// Masks off the top bit of each byte and shifts by 21, 14, 7 and 0, e.g. 00 00 02 01 gives (2 <<
// 7) | 1 = 257; the largest value is 2^28 - 1.
std::uint32_t synchsafe(const unsigned char bytes[4]) {
    return (std::uint32_t(bytes[0] & 0x7F) << 21) | (std::uint32_t(bytes[1] & 0x7F) << 14) |
           (std::uint32_t(bytes[2] & 0x7F) << 7) | std::uint32_t(bytes[3] & 0x7F);
}

std::uint64_t id3v2TagLength(std::string_view header) {
    if (header.size() < 10 || header.substr(0, 3) != "ID3") return 0;
    // Bytes 3, 4 and 5 are the major version, the revision and the flags.
    if (at(header, 3) == 0xFF || at(header, 4) == 0xFF || at(header, 5) == 0xFF) return 0;
    for (std::size_t i = 6; i < 10; ++i)
        if (at(header, i) >= 0x80) return 0;
    // The added 10 counts the header itself, e.g. size bytes 00 00 02 01 give a tag length of 267.
    return std::uint64_t(synchsafeAt(header, 6)) + 10;
}

std::string_view genreName(int n) {
    // Negative or out-of-range numbers, including the -1 that genreText's digit parser returns,
    // give an empty view.
    if (n < 0 || n >= static_cast<int>(kGenres.size())) return {};
    return kGenres[static_cast<std::size_t>(n)];
}

std::string genreText(std::string_view text) {
    // Accepts only one to three ASCII digits, so results lie between 0 and 999 and cannot
    // overflow; anything else is -1, which genreName turns into empty.
    const auto number = [](std::string_view digits) -> int {
        if (digits.empty() || digits.size() > 3) return -1;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    // For a text of at least three characters that starts with "(" and contains ")": "(17)"
    // becomes "Rock", "(17)Rock and Roll" keeps the part after ")", and "(x)" or an unknown number
    // is returned unchanged.
    if (text.size() >= 3 && text.front() == '(') {
        const std::size_t close = text.find(')');
        if (close != std::string_view::npos) {
            const std::string_view after = text.substr(close + 1);
            if (!after.empty()) return std::string(after);
            const std::string_view name = genreName(number(text.substr(1, close - 1)));
            if (!name.empty()) return std::string(name);
            return std::string(text);
        }
    }
    // A bare number such as "17" also maps to a name; other texts, and numbers beyond the list
    // such as "200", pass through as they are.
    if (const std::string_view name = genreName(number(text)); !name.empty()) return std::string(name);
    return std::string(text);
}

Mp3Tags parseId3v2(std::string_view bytes) {
    Mp3Tags tags;
    const std::uint64_t length = id3v2TagLength(bytes);
    if (length == 0) return tags;
    tags.found = true;
    // A version byte of 2 or less selects the v2.2 frame layout, 3 the v2.3 sizes and flags, and 4
    // or more the v2.4 ones.
    const unsigned char major = at(bytes, 3);
    // Flag bits used here: 0x80 is unsynchronisation and 0x40 is the extended header.
    const unsigned char flags = at(bytes, 5);
    // A size that runs past the file: what is there is read.
    std::string_view tagBytes =
        bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes.size())));
    // id3v2TagLength only accepts headers of at least 10 bytes and returns at least 10, so
    // tagBytes holds the whole header and this substr cannot throw.
    std::string_view body = tagBytes.substr(10);
    // Owns the resynchronised bytes while body views into them, so it must live as long as the
    // frame loop.
    std::string resynced;
    // v2.2 and v2.3 unsynchronise the whole tag; v2.4 does it per frame.
    if ((flags & 0x80) && major < 4) {
        resynced = resynchronise(body);
        body = resynced;
    }
    const bool v22 = major <= 2;
    const std::size_t idLength = v22 ? 3 : 4;
    // v2.2 frame headers are a 3-byte id and a 3-byte size; v2.3 and v2.4 headers are a 4-byte id,
    // a 4-byte size and two flag bytes.
    const std::size_t headerLength = v22 ? 6 : 10;
    std::size_t pos = 0;
    if (!v22 && (flags & 0x40) && body.size() >= 4) {
        // The extended header: v2.3 counts its size without the size field,
        // v2.4 with it (and synchsafe).
        const std::uint64_t extended = major == 3 ? std::uint64_t(bigEndian(body, 0, 4)) + 4 : synchsafeAt(body, 0);
        // Clamped to the body so that a bad size ends the frame loop at once, e.g. a v2.3 size
        // field of 00 00 00 06 skips 10 bytes.
        pos = static_cast<std::size_t>(std::min<std::uint64_t>(extended, body.size()));
    }
    // Stops once a whole frame header no longer fits.
    while (pos + headerLength <= body.size()) {
        const std::string_view id = body.substr(pos, idLength);
        // A zero first id byte marks padding, after which no frames follow.
        if (id[0] == '\0') break;  // padding
        std::uint64_t size = 0;
        unsigned char format = 0;
        if (v22) {
            size = bigEndian(body, pos + 3, 3);
        } else {
            // v2.4 frame sizes are synchsafe; v2.3 sizes are plain 32-bit big-endian.
            size = major >= 4 ? synchsafeAt(body, pos + 4) : bigEndian(body, pos + 4, 4);
            // The second flag byte holds the format bits tested below; v2.2 frames have none, so
            // format stays 0.
            format = at(body, pos + 9);
        }
        const std::size_t start = pos + headerLength;
        // The loop condition ensures that start <= body.size(), so this subtraction cannot wrap.
        const std::size_t available = body.size() - start;
        // A frame claiming more than is left is still decoded from what remains, and then the walk
        // ends.
        const bool truncated = size > available;
        std::string_view content =
            body.substr(start, static_cast<std::size_t>(std::min<std::uint64_t>(size, available)));
        // Owns a per-frame resynchronised copy for content to view.
        std::string frameBytes;
        bool readable = true;
        if (major == 3) {
            if (format & 0xC0) readable = false;                                // compressed or encrypted
            if ((format & 0x20) && !content.empty()) content.remove_prefix(1);  // group byte
        } else if (major >= 4) {
            if (format & 0x0C) readable = false;                                // compressed or encrypted
            if ((format & 0x40) && !content.empty()) content.remove_prefix(1);  // group byte
            // Skips the 4-byte data length indicator in front of the data, clamped so that a
            // shorter frame becomes empty.
            if (format & 0x01) content.remove_prefix(std::min<std::size_t>(4, content.size()));  // data length
            // In v2.4 either the frame's own unsynchronisation bit or the tag-wide flag means this
            // frame's content must be resynchronised.
            if ((format & 0x02) || (flags & 0x80)) {
                frameBytes = resynchronise(content);
                content = frameBytes;
            }
        }
        // Compressed or encrypted frames are not decoded, but the walk still steps past them.
        if (readable) store(tags, fieldOf(id), content);
        if (truncated) break;
        // Not truncated means size <= available, so the cast and the sum stay inside the body.
        pos = start + static_cast<std::size_t>(size);
    }
    return tags;
}

Mp3Tags parseId3v1(std::string_view last128) {
    Mp3Tags tags;
    // Fields sit at fixed offsets: title at 3, artist at 33, album at 63, year at 93, comment at
    // 97 and the genre byte at 127.
    if (last128.size() != 128 || last128.substr(0, 3) != "TAG") return tags;
    tags.found = true;
    tags.title = trimmedField(last128.substr(3, 30));
    tags.artist = trimmedField(last128.substr(33, 30));
    tags.album = trimmedField(last128.substr(63, 30));
    tags.year = trimmedField(last128.substr(93, 4));
    if (last128[125] == '\0') {
        // ID3v1.1: a zero before the last comment byte makes that byte the track.
        tags.comment = trimmedField(last128.substr(97, 28));
        // A track byte of 0 means no track.
        if (const unsigned char track = at(last128, 126); track != 0) tags.track = std::to_string(track);
    } else {
        tags.comment = trimmedField(last128.substr(97, 30));
    }
    // Genre bytes of 192 and above, such as 255, give an empty genre.
    tags.genre = std::string(genreName(at(last128, 127)));
    return tags;
}

Mp3Tags readMp3Tags(const ByteSource& source) {
    const std::string header = source.read(0, 10);
    // An accepted ID3v2 header decides the result even if its frames yield nothing; ID3v1 is then
    // not read.
    if (const std::uint64_t length = id3v2TagLength(header); length != 0) {
        // The read is capped three ways, so a tag claiming 100 MB in a 5 MB file reads 5 MB, and
        // never more than kMaxTagBytes.
        const std::uint64_t wanted = std::min({length, source.size(), kMaxTagBytes});
        return parseId3v2(source.read(0, static_cast<std::size_t>(wanted)));
    }
    // A file shorter than 128 bytes cannot hold ID3v1 and gives a tag with found false.
    if (source.size() < 128) return {};
    return parseId3v1(source.read(source.size() - 128, 128));
}

}  // namespace qm::fileops
