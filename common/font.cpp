/*
 * Defines the glyph table; the extern declaration in font.h gives this const external linkage.
 */
#include "common/font.h"

const Font gameFont = {};
