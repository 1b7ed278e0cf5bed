#pragma once
#include "Kits/PhysicsKit/PxMath.h"

namespace physkit
{
// Where cooking writes its bytes.
class PxOutputStream
{
public:
    // Returns the bytes taken.
    virtual PxU32 write(const void* src, PxU32 count) = 0;

protected:
    virtual ~PxOutputStream() = default;
};

// Where mesh creation reads cooked bytes; a short read means the data ended.
class PxInputStream
{
public:
    virtual PxU32 read(void* dest, PxU32 count) = 0;

protected:
    virtual ~PxInputStream() = default;
};
} // namespace physkit
