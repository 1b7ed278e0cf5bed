#pragma once
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
// Four words of the caller's own that the filter shader reads for every pair of shapes.
struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;

    PxFilterData() = default;
    PxFilterData(PxU32 w0, PxU32 w1, PxU32 w2, PxU32 w3) : word0(w0), word1(w1), word2(w2), word3(w3) {}
    bool operator==(const PxFilterData& o) const
    {
        return word0 == o.word0 && word1 == o.word1 && word2 == o.word2 && word3 == o.word3;
    }
};

// What the filter shader asks of a pair of shapes.
struct PxPairFlag
{
    enum Enum : PxU16
    {
        eSOLVE_CONTACT = 1 << 0,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11,
    };
};
typedef PxU16 PxPairFlags;

// The shader's verdict: a suppressed pair neither touches nor reports while it stays.
struct PxFilterFlag
{
    enum Enum : PxU16
    {
        eDEFAULT = 0,
        eSUPPRESS = 1 << 1,
    };
};
typedef PxU16 PxFilterFlags;

// What the kit tells the shader about each shape of the pair.
typedef PxU32 PxFilterObjectAttributes;
struct PxFilterObjectFlag
{
    enum Enum : PxU32
    {
        eTRIGGER = 1 << 5,
    };
};

inline bool PxFilterObjectIsTrigger(PxFilterObjectAttributes attributes)
{
    return (attributes & PxFilterObjectFlag::eTRIGGER) != 0;
}

// Called by the simulation, on the thread running it, once for each new pair of shapes (and
// again after either shape's filter data, flags or actor kind changed).
typedef PxFilterFlags (*PxSimulationFilterShader)(PxFilterObjectAttributes attributes0, PxFilterData filterData0,
                                                  PxFilterObjectAttributes attributes1, PxFilterData filterData1,
                                                  PxPairFlags& pairFlags, const void* constantBlock,
                                                  PxU32 constantBlockSize);
} // namespace physkit
