/*
 * Returns one shared GridTexts, built on the first call.
 */
#include "grid_texts.h"

namespace quorlin {

const GridTexts &LocalizeGridTexts()
{
    static const GridTexts texts;
    return texts;
}

} // namespace quorlin
