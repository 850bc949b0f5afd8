// Picture-to-characters conversion.
//
// 1. A batch of 200 JPEG pictures of 640 x 480 (decoded with Qt's readers,
//    converted at the default 10 x 5 blocks, written as texts) on three
//    worker threads against one thread, in the same run. The goal is a
//    speed-up of 1.6 x or more with two cores, 2.4 x with four or more.
// 2. One 1920 x 1080 picture: decoding and conversion together, and the
//    conversion alone. The goal is under 50 ms.
//
// Usage: animation_bench [runs]   (prints the core count and the figures)

#include <unistd.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "animation/CharacterArt.h"
#include "ui/GlyphreelImages.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A picture with gradients and shapes, different for each seed.
QImage picture(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 200, 240));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    for (int i = 0; i < 12; ++i)
        painter.drawEllipse((seed * 53 + i * 97) % width, (seed * 31 + i * 61) % height, width / 8, height / 6);
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    fs::path root = fs::temp_directory_path() / ("glyphreel-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "in");
    qm::animation::BatchJob job;
    for (int i = 1; i <= 200; ++i) {
        fs::path file = root / "in" / ("p" + std::to_string(i) + ".jpg");
        picture(640, 480, i).save(QString::fromStdString(file.string()), "JPG", 85);
        job.images.push_back(file);
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    double best[2] = {1e300, 1e300};
    for (int run = 0; run < runs; ++run)
        for (int threads : {1, 3}) {
            job.output = root / ("out" + std::to_string(threads));
            fs::remove_all(job.output);
            fs::create_directories(job.output);
            qm::animation::BatchProgress progress;
            auto start = Clock::now();
            qm::animation::runBatch(job, qm::decodeGreyImage, threads, progress);
            double took = ms(Clock::now() - start);
            if (progress.written != 200) std::printf("only %d written\n", progress.written.load());
            best[threads == 3] = std::min(best[threads == 3], took);
        }
    std::printf("200 pictures 640x480: 1 thread %.0f ms, 3 threads %.0f ms, speed-up %.2f x\n", best[0], best[1],
                best[0] / best[1]);

    fs::path big = root / "big.jpg";
    picture(1920, 1080, 7).save(QString::fromStdString(big.string()), "JPG", 90);
    qm::animation::ConversionSettings settings;
    double whole = 1e300, convertOnly = 1e300;
    for (int run = 0; run < runs * 5; ++run) {
        auto start = Clock::now();
        qm::animation::DecodedImage decoded = qm::decodeGreyImage(big);
        auto decodedAt = Clock::now();
        std::string text =
            qm::animation::convertPixels(decoded.image, settings.blockWidth, settings.blockHeight, settings.fill);
        auto end = Clock::now();
        whole = std::min(whole, ms(end - start));
        convertOnly = std::min(convertOnly, ms(end - decodedAt));
        if (text.empty()) std::printf("empty result\n");
    }
    std::printf("1920x1080: decode and convert %.1f ms, convert alone %.2f ms\n", whole, convertOnly);
    fs::remove_all(root);
    return 0;
}
