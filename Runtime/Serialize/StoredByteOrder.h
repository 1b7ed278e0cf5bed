#pragma once
// Turns an object's little-endian stored bytes into the big-endian form a big-endian build stores,
// led by the object's layout: every number of the layout swapped in place, array counts included.
#include <cstdint>
#include <vector>

class TypeTree;

// False when the bytes do not follow the layout (too short, a count past the end).
bool SwapStoredBytes(const TypeTree& tree, std::vector<uint8_t>& bytes);
