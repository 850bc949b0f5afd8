/*
 * Turns one picture file into packed 8-bit grey pixels. The size in the header is checked first;
 * then the image is read with its orientation applied, converted to Grayscale8 and copied row by
 * row. ok is set only when pixels were copied, and error only for an oversize picture.
 */
#include "ui/GlyphreelImages.h"

#include <QImage>
#include <QImageReader>
#include <cstring>

namespace qm {

animation::DecodedImage decodeGreyImage(const std::filesystem::path& file) {
    animation::DecodedImage result;
    QImageReader reader(QString::fromStdString(file.string()));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    // The product is formed in 64 bits: 50000 × 50000 is 2.5 billion, past the range of int.
    if (size.isValid() && static_cast<std::int64_t>(size.width()) * static_cast<std::int64_t>(size.height()) >
                              animation::kMaxImagePixels) {
        result.error = "图片太大（" + std::to_string(size.width()) + "×" + std::to_string(size.height()) +
                       " 像素），无法转换为字符画";
        return result;
    }
    // Qt's own guard against huge allocations stays in force for files
    // whose header does not give a size.
    QImage image = reader.read();
    if (image.isNull()) return result;
    image = image.convertToFormat(QImage::Format_Grayscale8);
    result.image.width = image.width();
    result.image.height = image.height();
    result.image.pixels.resize(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result.image.pixels.data() + static_cast<size_t>(y) * image.width(), image.constScanLine(y),
                    image.width());
    result.ok = true;
    return result;
}

}  // namespace qm
