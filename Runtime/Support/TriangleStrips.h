#pragma once
#include <cstdint>

#include "Runtime/Core/dynamic_array.h"

// Triangle strips to triangle lists. Position i of a strip is the triangle (s[i], s[i+1], s[i+2]);
// positions with two equal indices are degenerate and produce nothing. Odd positions swap their
// first two indices so every emitted triangle keeps the winding of the first; the parity is the
// position's, so degenerate positions keep their place in the alternation.

int CountTrianglesInStrip(const uint16_t* strip, int count);
// out must hold 3 * CountTrianglesInStrip(strip, count) indices.
void StripToTriangleList(const uint16_t* strip, int count, uint16_t* out);
void StripToTriangleListUInt32(const uint16_t* strip, int count, uint32_t* out);
// Appends the strip's triangles after what the vector already holds.
void AppendStripAsTriangles(const uint16_t* strip, int count, dynamic_array<uint32_t>& triangles);
