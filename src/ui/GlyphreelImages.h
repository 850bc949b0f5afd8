#pragma once
// Picture files to grey pixels for the character-art converter, through
// Qt's image readers. The size in the file's header is checked before any
// pixel is decoded, so a 20000 × 20000 picture is refused instead of
// taking gigabytes. Safe to call from the batch's worker threads.

#include <filesystem>

#include "animation/CharacterArt.h"

namespace qm {

animation::DecodedImage decodeGreyImage(const std::filesystem::path& file);

}  // namespace qm
