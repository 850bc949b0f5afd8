/*
 * Tests character-art conversion and batch runs: convertPixels maps each whole block of a grey
 * image to one fill character chosen by the block's mean, and runBatch spreads numbered images
 * over threads and writes one text file per decodable image. Images are built in memory or from
 * one-byte files, so no real image format is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "animation/CharacterArt.h"
#include "base/FileIO.h"
#include "support/TempDir.h"

namespace qm::animation {
namespace {

namespace fs = std::filesystem;

// An image of blocks, each filled with one grey value.
GreyImage blocks(const std::vector<std::vector<std::uint8_t>>& greys, int blockWidth, int blockHeight) {
    // Pixels are row-major: each grey row is repeated blockHeight times, each value blockWidth
    // times, so {{0,255}} with 2x2 blocks gives 0,0,255,255,0,0,255,255. greys must be non-empty
    // with rows of equal length, since the width comes from the first row.
    GreyImage image;
    image.height = static_cast<int>(greys.size()) * blockHeight;
    image.width = static_cast<int>(greys.front().size()) * blockWidth;
    for (const auto& row : greys)
        for (int y = 0; y < blockHeight; ++y)
            for (std::uint8_t grey : row) image.pixels.insert(image.pixels.end(), blockWidth, grey);
    return image;
}

TEST(CharacterArt, DarkBlocksTakeTheFirstCharactersLightOnesTheLast) {
    // Six 10x5 blocks make a 30x10 image; the text has one line per block row, joined by \r\n with
    // none after the last.
    GreyImage image = blocks({{0, 255, 127}, {128, 64, 191}}, 10, 5);
    // Four levels of 64 grey values each: 0-63 '#', 64-127 '+', 128-191 '.', 192-255 ' '.
    EXPECT_EQ(convertPixels(image, 10, 5, "#+. "), "# +\r\n.+.");
}

TEST(CharacterArt, BlockMeanDecidesAndTheRestOfTheImageIsCut) {
    GreyImage image;
    image.width = 5;  // a fifth column that makes no whole block
    image.height = 2;
    image.pixels = {0, 255, 0, 255, 9, 0, 255, 0, 255, 9};  // two 2x2 blocks, mean 127
    // Each block sums to 510, a mean of 127.5; with two levels of 128 values, 'a' shows it lands
    // below 128, and the 9s of the fifth column never reach the text.
    EXPECT_EQ(convertPixels(image, 2, 2, "ab"), "aa");
}

TEST(CharacterArt, ZeroBlockSizesAndEmptyFillFallBack) {
    GreyImage image = blocks({{0, 255}, {255, 0}}, 8, 4);
    std::string fallback(kFallbackFill);
    // Built from the first and last fallback characters (black and white), so the test holds
    // whatever kFallbackFill contains.
    std::string expected =
        std::string(1, fallback.front()) + fallback.back() + "\r\n" + fallback.back() + fallback.front();
    EXPECT_EQ(convertPixels(image, 0, 0, ""), expected);
}

TEST(CharacterArt, WideCharactersStayWhole) {
    GreyImage image = blocks({{0, 255}}, 2, 2);
    // Each three-byte UTF-8 character counts as one fill entry, giving two levels, and is emitted
    // whole.
    EXPECT_EQ(convertPixels(image, 2, 2, "黑白"), "黑白");
}

TEST(CharacterArt, EmptyOrTooSmallImageGivesEmptyText) {
    EXPECT_EQ(convertPixels(GreyImage{}, 10, 5, "ab"), "");
    // A 4x4 image holds no whole 10x5 block.
    EXPECT_EQ(convertPixels(blocks({{0}}, 4, 4), 10, 5, "ab"), "");
}

TEST(CharacterArt, DefaultsSizeTextAndTheLock) {
    ConversionSettings s;
    EXPECT_EQ(s.blockWidth, 10);
    EXPECT_EQ(s.blockHeight, 5);
    EXPECT_EQ(s.fill, "M$$$$###++77//,.            ");
    // 192x216 is 1920/10 by 1080/5; 165/10 truncates to 16.
    EXPECT_EQ(artSizeText(1920, 1080, 10, 5), "192x216");
    EXPECT_EQ(artSizeText(165, 124, 10, 5), "16x24");
    struct {
        int width, height;
    } locks[] = {{9, 4}, {10, 5}, {1, 0}, {31, 15}};
    // The locked height is half the width, truncated: 31 gives 15, 1 gives 0.
    for (auto lock : locks) EXPECT_EQ(lockedHeight(lock.width), lock.height) << lock.width;
}

TEST(CharacterArt, UndecodableImageGivesEmptyText) {
    ImageDecoder failing = [](const fs::path&) { return DecodedImage{}; };
    EXPECT_EQ(convertImageFile(failing, "/any.png", ConversionSettings{}), "");
}

TEST(Batch, SharesSplitTheFirstHalfByParityAndKeepTheSecondWhole) {
    // Seven images over three shares: the first half (1 to 3) alternates between the first two
    // shares, and the last share takes 4 to 7.
    auto shares = batchShares(7, 3);
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0], (std::vector<int>{1, 3}));
    EXPECT_EQ(shares[1], (std::vector<int>{2}));
    EXPECT_EQ(shares[2], (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(batchShares(3, 1), (std::vector<std::vector<int>>{{1, 2, 3}}));
}

class BatchNumbering : public ::testing::TestWithParam<int> {};

TEST_P(BatchNumbering, MissingImageKeepsItsNumber) {
    test::TempDir dir;
    BatchJob job;
    for (int i = 1; i <= 4; ++i) {
        fs::path image = dir / ("img" + std::to_string(i) + ".png");
        // Bytes 60, 120 and 240 fall in levels 0, 1 and 3 of the four-character fill; image 3 is
        // never written, so the decoder fails on it.
        if (i != 3) ASSERT_TRUE(writeFileAtomic(image, std::string(1, static_cast<char>(i * 60))).ok);
        job.images.push_back(image);
    }
    job.output = dir / "out";
    fs::create_directories(job.output);
    job.settings.blockWidth = 1;
    job.settings.blockHeight = 1;
    job.settings.fill = "0123";
    // The stand-in decoder makes a one-pixel image of the file's byte.
    ImageDecoder decoder = [](const fs::path& path) {
        DecodedImage d;
        std::string bytes;
        if (!readFile(path, bytes) || bytes.empty()) return d;
        d.ok = true;
        d.image = {1, 1, {static_cast<std::uint8_t>(bytes[0])}};
        return d;
    };
    BatchProgress progress;
    runBatch(job, decoder, GetParam(), progress);
    EXPECT_EQ(progress.written.load(), 3);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(job.output)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_1.txt", "_2.txt", "_4.txt"}));
    std::string text;
    ASSERT_TRUE(readFile(job.output / "_4.txt", text));
    EXPECT_EQ(text, "3");  // 240 → the lightest of four
    ASSERT_TRUE(readFile(job.output / "_1.txt", text));
    EXPECT_EQ(text, "0");
}

INSTANTIATE_TEST_SUITE_P(OneAndThreeThreads, BatchNumbering, ::testing::Values(1, 3));

TEST(Batch, StopRequestEndsEveryShare) {
    test::TempDir dir;
    BatchJob job;
    for (int i = 0; i < 30; ++i) job.images.push_back(dir / "exists");
    ASSERT_TRUE(writeFileAtomic(dir / "exists", "x").ok);
    job.output = dir.path();
    BatchProgress progress;
    ImageDecoder stopping = [&progress](const fs::path&) {
        progress.stop = true;  // the first image asks for the stop
        return DecodedImage{};
    };
    runBatch(job, stopping, 3, progress);
    EXPECT_LE(progress.written.load(), 3);  // each share ends after its current image
}

}  // namespace
}  // namespace qm::animation
