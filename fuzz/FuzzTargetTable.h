#pragma once
#include <cstddef>
#include <cstdint>

// The fuzz targets linked into the corpus-replay program, by file name; ends with a null entry.
struct FuzzTargetEntry
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};
extern const FuzzTargetEntry kFuzzTargets[];
