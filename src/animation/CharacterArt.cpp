/*
 * Turns grey images into text art by averaging each block of pixels and choosing a fill character
 * by its brightness, and converts lists of image files into numbered text files. convertImageFile
 * decodes a file through a caller-supplied decoder and hands the pixels to convertPixels. runBatch
 * splits the image positions into shares with batchShares and converts each share on its own
 * thread. The threads count written files in a shared BatchProgress, and its stop flag ends the
 * work between images. BackgroundBatch runs runBatch on one further thread, joining it before any
 * restart and on destruction.
 */
#include "animation/CharacterArt.h"

#include <algorithm>
#include <thread>

#include "animation/Playlist.h"
#include "base/FileIO.h"

namespace qm::animation {

namespace {

// The fill text's characters (whole UTF-8 sequences).
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length. A stray continuation byte or another invalid lead counts
        // as a one-byte character, and a sequence cut off by the end of the text is shortened to
        // the bytes left.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > text.size()) length = text.size() - i;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

}  // namespace

std::string convertPixels(const GreyImage& image, int blockWidth, int blockHeight, std::string_view fill) {
    // A width or height of zero or less falls back to blocks of 8 by 4 pixels.
    if (blockWidth <= 0) blockWidth = 8;
    if (blockHeight <= 0) blockHeight = 4;
    if (fill.empty()) fill = kFallbackFill;
    std::vector<std::string_view> levels = characters(fill);
    // Pixels that do not fill a whole block at the right or bottom edge are dropped: a width of 20
    // with blocks 8 wide gives 2 columns and ignores the last 4 pixels.
    int columns = image.width / blockWidth;
    int rows = image.height / blockHeight;
    // An image smaller than one block, or a pixel buffer shorter than width times height, gives
    // empty text.
    if (columns <= 0 || rows <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return {};
    std::string text;
    text.reserve(static_cast<size_t>(rows) * (static_cast<size_t>(columns) * levels.front().size() + 2));
    const long long area = static_cast<long long>(blockWidth) * blockHeight;
    std::vector<std::uint32_t> sums(columns);
    for (int row = 0; row < rows; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = row * blockHeight; y < (row + 1) * blockHeight; ++y) {
            const std::uint8_t* line = image.pixels.data() + static_cast<size_t>(y) * image.width;
            for (int column = 0; column < columns; ++column) {
                const std::uint8_t* p = line + column * blockWidth;
                std::uint32_t sum = 0;
                for (int x = 0; x < blockWidth; ++x) sum += p[x];
                sums[column] += sum;
            }
        }
        // Rows are joined with CRLF, with no line break after the last row.
        if (row) text += "\r\n";
        for (int column = 0; column < columns; ++column) {
            long long mean = sums[column] / area;  // 0 … 255
            // The mean is scaled onto the fill characters, so a darker block picks an earlier
            // character: with 4 characters, a mean of 0 picks index 0 and 255 picks 255*4/256 = 3.
            size_t level = static_cast<size_t>(mean * static_cast<long long>(levels.size()) / 256);
            text += levels[level];
        }
    }
    return text;
}

std::string convertImageFile(const ImageDecoder& decoder, const std::filesystem::path& image,
                             const ConversionSettings& settings) {
    DecodedImage decoded = decoder(image);
    // A file the decoder cannot read gives empty text rather than an error.
    if (!decoded.ok) return {};
    return convertPixels(decoded.image, settings.blockWidth, settings.blockHeight, settings.fill);
}

std::string artSizeText(int imageWidth, int imageHeight, int blockWidth, int blockHeight) {
    if (blockWidth <= 0 || blockHeight <= 0) return {};
    // Dividing with truncation gives the same grid as convertPixels: 640x480 with 8x4 blocks gives
    // "80x120".
    return std::to_string(imageWidth / blockWidth) + "x" + std::to_string(imageHeight / blockHeight);
}

// Positions are 1-based. With more than one thread there are always three shares: the odd and the
// even positions of the first half, and the whole second half. For example, a count of 5 gives
// {1}, {2} and {3, 4, 5}.
std::vector<std::vector<int>> batchShares(int count, int threads) {
    if (threads <= 1) {
        std::vector<int> all;
        for (int i = 1; i <= count; ++i) all.push_back(i);
        return {all};
    }
    std::vector<std::vector<int>> shares(3);
    int half = count / 2;
    for (int i = 1; i <= half; ++i) shares[i % 2 == 1 ? 0 : 1].push_back(i);
    for (int i = half + 1; i <= count; ++i) shares[2].push_back(i);
    return shares;
}

void runBatch(const BatchJob& job, const ImageDecoder& decoder, int threads, BatchProgress& progress) {
    auto work = [&](const std::vector<int>& share) {
        for (int position : share) {
            // The stop flag is checked only before each image, so a conversion already running
            // still finishes.
            if (progress.stop.load()) return;
            const std::filesystem::path& image = job.images[position - 1];
            std::error_code ec;
            if (!std::filesystem::is_regular_file(image, ec)) continue;
            std::string text = convertImageFile(decoder, image, job.settings);
            // Output names follow the 1-based position, so a file that is skipped leaves a gap in
            // the numbering.
            std::filesystem::path target = job.output / ("_" + std::to_string(position) + ".txt");
            if (writeFileAtomic(target, encodeForFile(text)).ok) progress.written.fetch_add(1);
        }
    };
    std::vector<std::vector<int>> shares = batchShares(static_cast<int>(job.images.size()), threads);
    // A single share runs on the calling thread, and no worker thread is started.
    if (shares.size() == 1) {
        work(shares[0]);
        return;
    }
    std::vector<std::thread> workers;
    for (const auto& share : shares) workers.emplace_back(work, std::cref(share));
    for (auto& worker : workers) worker.join();
}

}  // namespace qm::animation

namespace qm::animation {

BackgroundBatch::~BackgroundBatch() {
    // The worker uses this object's progress, so it is asked to stop and joined before the members
    // go away.
    requestStop();
    join();
}

void BackgroundBatch::start(BatchJob job, ImageDecoder decoder, int threads) {
    // Joining first lets the previous run finish before its progress counters are reset for the
    // new one.
    join();
    progress_.written = 0;
    progress_.stop = false;
    finished_ = false;
    started_ = true;
    total_ = static_cast<int>(job.images.size());
    // The job and decoder are moved into the thread, so the caller's copies are not needed while
    // the thread runs.
    thread_ = std::thread([this, job = std::move(job), decoder = std::move(decoder), threads] {
        runBatch(job, decoder, threads, progress_);
        finished_ = true;
    });
}

void BackgroundBatch::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace qm::animation
