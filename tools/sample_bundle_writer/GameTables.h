#pragma once
// The game's fourteen built-in tables as the bundle holds them (text assets among its resources):
// little-endian 32-bit integers and floats, one-byte booleans, texts as a 7-bit-group length and
// UTF-8 bytes, each table a 32-bit record count (the action table a 32-bit header before it)
// then its records, written from GameBundleLayout.h's rows.
#include <cstdint>
#include <string>
#include <vector>

struct GameTable
{
    const char* resourceName;
    std::vector<uint8_t> bytes;
};

// The tables in the order the table registry loads them.
std::vector<GameTable> GameTables();
