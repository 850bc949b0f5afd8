#pragma once
// The program keeps colours as 0x00BBGGRR integers (red in the low byte).

#include <QColor>

namespace qm {

inline QColor colourFromRef(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline int refFromColour(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

}  // namespace qm
