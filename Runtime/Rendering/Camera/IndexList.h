#pragma once

// A list of node indices filled by culling: at most `reservedSize` entries; the usable length is
// the smaller of the two counts.
struct IndexList
{
    int* indices = nullptr;
    int size = 0;
    int reservedSize = 0;

    IndexList() = default;
    IndexList(int* list, int count, int capacity) : indices(list), size(count), reservedSize(capacity) {}
    int GetUsableSize() const { return size < reservedSize ? size : reservedSize; }
};
