// GBK -> UTF-8 -> GBK of a large text with TextCodec::convert, against the
// iconv command on the same file in the same run, and against the iconv
// library path the GBK tables replaced (iconvDecodeToUtf8 and
// iconvEncodeFromUtf8 on the same buffers: the figures from before them).
//
//   codec_bench <big GBK file> [repeats]

#include <cstdio>
#include <string>

#include "base/FileIO.h"
#include "codec/IconvConverter.h"
#include "codec/TextCodec.h"
#include "support/BenchSupport.h"

using namespace qm;

int main(int argc, char** argv) {
    // Missing arguments exit with 2, kept apart from the 1 returned for read or conversion
    // failures.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <GBK file> [repeats]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string gbk;
    if (!readFile(path, gbk)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const CodecPolicy policy{};
    // Each figure keeps the fastest of the repeats, in seconds; 1e9 is larger than any run.
    double bestTo = 1e9, bestBack = 1e9, bestIconv = 1e9, bestIconvBack = 1e9, bestLibrary = 1e9, bestLibraryBack = 1e9;
    size_t utf8Size = 0;
    // The iconv command writes its UTF-8 output here, and the same file is the input for the way
    // back.
    const std::string utf8File = "/tmp/qm_codec_bench.utf8";
    for (int i = 0; i < repeats; ++i) {
        auto start = std::chrono::steady_clock::now();
        // The UTF-8 result must succeed before anything else is timed.
        ConvertResult utf8 = TextCodec::convert(gbk, TextEncoding::Ansi, TextEncoding::Utf8, 936, 0, policy);
        bestTo = std::min(bestTo, bench::secondsSince(start));
        if (!utf8.ok) return std::fprintf(stderr, "conversion to UTF-8 failed\n"), 1;
        // utf8Size comes from TextCodec's output and is the byte count behind every UTF-8 to GBK
        // throughput figure.
        utf8Size = utf8.bytes.size();

        start = std::chrono::steady_clock::now();
        ConvertResult back = TextCodec::convert(utf8.bytes, TextEncoding::Utf8, TextEncoding::Ansi, 936, 936, policy);
        bestBack = std::min(bestBack, bench::secondsSince(start));
        // The way back must give exactly the input bytes, so a timing only counts when the round
        // trip is lossless.
        if (!back.ok || back.bytes != gbk) return std::fprintf(stderr, "round trip differs\n"), 1;

        start = std::chrono::steady_clock::now();
        std::string libraryUtf8;
        size_t bad = 0;
        codec::iconvDecodeToUtf8("GBK", gbk, libraryUtf8, bad);
        bestLibrary = std::min(bestLibrary, bench::secondsSince(start));
        // TextCodec's UTF-8 starts with a byte order mark and the library path's does not, so the
        // mark is put in front before the two are compared.
        if (std::string(byteOrderMark(TextEncoding::Utf8)) + libraryUtf8 != utf8.bytes)
            return std::fprintf(stderr, "the tables and iconv differ\n"), 1;

        start = std::chrono::steady_clock::now();
        std::string libraryGbk;
        size_t lost = 0;
        // The library's unmarked UTF-8 is encoded with LossRule::Fail, and the result must match
        // the original GBK bytes.
        codec::iconvEncodeFromUtf8("GBK", libraryUtf8, codec::LossRule::Fail, libraryGbk, lost);
        bestLibraryBack = std::min(bestLibraryBack, bench::secondsSince(start));
        if (libraryGbk != gbk) return std::fprintf(stderr, "the tables and iconv differ\n"), 1;

        // timeCommand reads the first path and writes the second; a negative time means the
        // command failed.
        double t = bench::timeCommand({"iconv", "-f", "GBK", "-t", "UTF-8"}, path, utf8File);
        if (t < 0) return std::fprintf(stderr, "iconv command failed\n"), 1;
        bestIconv = std::min(bestIconv, t);
        t = bench::timeCommand({"iconv", "-f", "UTF-8", "-t", "GBK"}, utf8File, "/dev/null");
        if (t < 0) return std::fprintf(stderr, "iconv command failed\n"), 1;
        bestIconvBack = std::min(bestIconvBack, t);
    }
    std::remove(utf8File.c_str());
    // Throughput is measured on the input size for each direction: the GBK size going to UTF-8,
    // utf8Size coming back. A ratio above 1 means TextCodec was faster.
    const double ours = bench::mibPerSecond(gbk.size(), bestTo);
    const double theirs = bench::mibPerSecond(gbk.size(), bestIconv);
    const double oursBack = bench::mibPerSecond(utf8Size, bestBack);
    const double theirsBack = bench::mibPerSecond(utf8Size, bestIconvBack);
    const double library = bench::mibPerSecond(gbk.size(), bestLibrary);
    const double libraryBack = bench::mibPerSecond(utf8Size, bestLibraryBack);
    std::printf("input: %.1f MiB GBK, best of %d\n", gbk.size() / 1048576.0, repeats);
    std::printf("GBK->UTF-8  TextCodec %.0f MiB/s   iconv command %.0f MiB/s   ratio %.2f\n", ours, theirs,
                ours / theirs);
    std::printf("UTF-8->GBK  TextCodec %.0f MiB/s   iconv command %.0f MiB/s   ratio %.2f\n", oursBack, theirsBack,
                oursBack / theirsBack);
    std::printf("GBK->UTF-8  TextCodec %.0f MiB/s   iconv library path %.0f MiB/s   ratio %.2f\n", ours, library,
                ours / library);
    std::printf("UTF-8->GBK  TextCodec %.0f MiB/s   iconv library path %.0f MiB/s   ratio %.2f\n", oursBack,
                libraryBack, oursBack / libraryBack);
    return 0;
}
