#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <sparsehash/dense_hash_map>
#include <utility>

#include "Runtime/Core/DenseHashMapAllocator.h"
#include "Runtime/Core/IntegerHash.h"
#include "Runtime/Memory/MemoryManager.h"

// Instance identifiers spread over the buckets.
struct InstanceIDHash
{
    size_t operator()(int key) const { return HashInteger32(uint32_t(key)); }
};

// A dense map keyed by instance identifier; -1 and -2 are its empty and deleted keys.
template <class Value, MemoryLabel Label>
using InstanceIDHashMap = google::dense_hash_map<int, Value, InstanceIDHash, std::equal_to<int>,
                                                 DenseHashMapAllocator<std::pair<const int, Value>, Label>>;

enum
{
    kInstanceIDMapEmptyKey = -1,
    kInstanceIDMapDeletedKey = -2,
};
