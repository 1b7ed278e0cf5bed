#pragma once
// System.BitConverter's reads of little-endian values out of byte arrays.
#include "Kits/Qorvax/Qorvax.h"

namespace qorvax::BitConverter
{
// The four bytes at startIndex. Null raises ArgumentNullException; a start outside the array
// ArgumentOutOfRangeException; fewer than four bytes from the start ArgumentException.
int32_t ToInt32(Array<uint8_t>* value, int32_t startIndex);
float ToSingle(Array<uint8_t>* value, int32_t startIndex);
} // namespace qorvax::BitConverter
