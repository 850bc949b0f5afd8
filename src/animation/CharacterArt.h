#pragma once
// Pictures to character art. Each block of blockWidth × blockHeight pixels
// becomes one character of the fill text, chosen by the block's mean
// brightness: the fill's first character for the darkest blocks, its last
// for the lightest. Decoding a picture file is the caller's (an
// ImageDecoder); the conversion itself works on grey pixels.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qm::animation {

struct ConversionSettings {
    int blockWidth = 10;
    int blockHeight = 5;
    std::string fill = std::string("M$$$$###++77//,.") + std::string(12, ' ');  // UTF-8, dark to light
    bool lockHalfHeight = false;                                                // the 2:1 lock
    bool multithreaded = true;
};

// What the converter falls back to for an empty fill text.
inline constexpr std::string_view kFallbackFill = "   #@?$&/~// #";

// The block height the 2:1 lock gives: width / 2, truncated.
inline int lockedHeight(int width) {
    return width / 2;
}

// Grey pixels, one byte each, rows without padding.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Pictures larger than this are refused before they are decoded: 20000 ×
// 20000 would need 1.6 GB of pixels.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{64} * 1024 * 1024;

struct DecodedImage {
    GreyImage image;
    bool ok = false;
    std::string error;  // UTF-8, when refused as too large (empty for plain failures)
};

// Thread-safe: the batch calls it from its workers.
using ImageDecoder = std::function<DecodedImage(const std::filesystem::path&)>;

// The character art of `image` (UTF-8, rows joined by CR LF). A block
// size of 0 counts as 8 (width) and 4 (height); an empty fill as
// kFallbackFill. An empty image gives an empty text.
std::string convertPixels(const GreyImage& image, int blockWidth, int blockHeight, std::string_view fill);

// The text of one picture file; empty when it cannot be decoded.
std::string convertImageFile(const ImageDecoder& decoder, const std::filesystem::path& image,
                             const ConversionSettings& settings);

// "columns x rows" of the result for a picture of the given size.
std::string artSizeText(int imageWidth, int imageHeight, int blockWidth, int blockHeight);

// A batch conversion: image i (1-based) of the list is written to
// output/"_i.txt"; missing images are skipped but keep their numbers, an
// image that cannot be decoded gives an empty text. With `threads` 3 the list is split into three shares: the odd
// and the even positions of its first half, and its second half.
struct BatchJob {
    std::vector<std::filesystem::path> images;
    std::filesystem::path output;
    ConversionSettings settings;
};

struct BatchProgress {
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
};

// The positions (1-based) each share converts.
std::vector<std::vector<int>> batchShares(int count, int threads);

// Blocks until every share is done or stopped (each after its current image).
void runBatch(const BatchJob& job, const ImageDecoder& decoder, int threads, BatchProgress& progress);

}  // namespace qm::animation

namespace qm::animation {

// runBatch on a thread of its own, so the window keeps running and reads
// the counter from its timer.
class BackgroundBatch {
public:
    BackgroundBatch() = default;
    ~BackgroundBatch();
    BackgroundBatch(const BackgroundBatch&) = delete;
    BackgroundBatch& operator=(const BackgroundBatch&) = delete;

    void start(BatchJob job, ImageDecoder decoder, int threads);
    bool running() const { return started_ && !finished_.load(); }
    bool finished() const { return started_ && finished_.load(); }
    int written() const { return progress_.written.load(); }
    int total() const { return total_; }
    void requestStop() { progress_.stop = true; }
    // Waits for the workers (after a stop request, each ends after its image).
    void join();

private:
    BatchProgress progress_;
    std::atomic<bool> finished_{false};
    bool started_ = false;
    int total_ = 0;
    std::thread thread_;
};

}  // namespace qm::animation
