#pragma once
// System.Convert's Base64 (RFC 4648's standard alphabet, padded).
#include "Kits/Qorvax/Qorvax.h"

namespace qorvax::Convert
{
// A null array raises ArgumentNullException.
String* ToBase64String(Array<uint8_t>* bytes);
// White space (space, tab, CR, LF) between the characters is skipped. Null raises
// ArgumentNullException; a length that is not a multiple of four, a character outside the
// alphabet, or padding anywhere but the last one or two places raises FormatException.
Array<uint8_t>* FromBase64String(const String* text);
} // namespace qorvax::Convert
