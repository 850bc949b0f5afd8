/*
 * Converts two-byte text between simplified and Martian forms by handing the matching MartianTable
 * lookup to detail::mapTwoByteCharacters; the two functions differ only in lookup direction.
 */
#include "transforms/MartianTable.h"
#include "transforms/TextTransforms.h"
#include "transforms/TextTransformsCharMap.h"

namespace qm::TextTransforms {

std::string SimplifiedToMartian(std::string_view text) {
    return detail::mapTwoByteCharacters(text, MartianTable::martianOf);
}

std::string MartianToSimplified(std::string_view text) {
    return detail::mapTwoByteCharacters(text, MartianTable::simplifiedOf);
}

}  // namespace qm::TextTransforms
