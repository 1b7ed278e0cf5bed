#pragma once
#include <cstring>

#include "Kits/PhysicsKit/KitMemory.h"
#include "Kits/PhysicsKit/PxMath.h"
#include "Kits/PhysicsKit/PxStreams.h"

// The kit's cooked meshes, little-endian 32-bit words:
//   convex:   version, vertex count, vertices (3 floats each)
//   triangle: version, vertex count, triangle count, source triangle count, remap count (0 or the
//             triangle count), vertices, 16-bit index triples padded to 4 bytes, remap words
// The reader trusts nothing: every count is bounded before anything is allocated for it.
namespace physkit::detail
{
const PxU32 kCookedConvexVersion = 0x58564301u;   // "\x01CVX"
const PxU32 kCookedTriangleVersion = 0x49525401u; // "\x01TRI"
const PxU32 kMaxHullVertices = 256;
const PxU32 kMaxMeshVertices = 65536;
// No mesh of 16-bit indices needs more; it bounds what damaged bytes can ask for.
const PxU32 kMaxMeshTriangles = 1u << 22;

inline bool WriteWords(PxOutputStream& stream, const void* data, PxU32 bytes)
{
    return bytes == 0 || stream.write(data, bytes) == bytes;
}

// Reads exactly count elements, growing the vector as bytes arrive so that a count the stream
// cannot back never becomes one large block.
template <class T>
bool ReadArray(PxInputStream& stream, Vector<T>& out, PxU32 count)
{
    const PxU32 kChunk = 4096;
    out.clear();
    for (PxU32 done = 0; done < count;)
    {
        const PxU32 step = count - done < kChunk ? count - done : kChunk;
        out.resize(done + step);
        const PxU32 bytes = step * PxU32(sizeof(T));
        if (stream.read(out.data() + done, bytes) != bytes)
            return false;
        done += step;
    }
    return true;
}

inline bool ReadWord(PxInputStream& stream, PxU32& word)
{
    return stream.read(&word, sizeof(word)) == sizeof(word);
}

inline bool AllFinite(const Vector<PxVec3>& points)
{
    for (const PxVec3& p : points)
        if (!p.isFinite())
            return false;
    return true;
}
} // namespace physkit::detail
