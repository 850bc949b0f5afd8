#pragma once
// The encoding pictures: a small badge with the encoding's label, in a
// with-mark variant (solid) and a without-mark variant (outlined) for the
// three Unicode encodings. Ansi never has a mark.

#include <QPixmap>

#include "codec/TextEncoding.h"

namespace qm {

QPixmap encodingBadge(TextEncoding encoding, bool withMark = true, int height = 22);

}  // namespace qm
