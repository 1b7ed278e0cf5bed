#pragma once
// Told, before an actor or a shape is destroyed, that the host released it.
namespace physkit
{
struct PxDeletionEventFlag
{
    enum Enum : unsigned char
    {
        eUSER_RELEASE = 1 << 0,
        eMEMORY_RELEASE = 1 << 1,
    };
};
typedef unsigned char PxDeletionEventFlags;

class PxDeletionListener
{
public:
    // `observed` is the released actor or shape (still readable during the call).
    virtual void onRelease(const void* observed, void* userData, PxDeletionEventFlag::Enum event) = 0;

protected:
    virtual ~PxDeletionListener() = default;
};
} // namespace physkit
