#pragma once
#include <cstdint>

#include "Runtime/Math/Vector2f.h"

// Base of the particle modules. The system calls each module's passes directly, in a fixed order,
// so the only virtual operation is the destructor.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledAtStart) : enabled(enabledAtStart) {}
    virtual ~ParticleSystemModule() = default;

    bool enabled;

protected:
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

    // The speed ranges of the by-speed modules are marked this way in type trees.
    static constexpr uint32_t kRangeMetaFlags = 0x200000;

    // Every module's stored form starts this way.
    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// The by-speed modules' map from a speed range to gradient or curve time: speed × scale + offset
// is 0 at range.x and 1 at range.y.
inline void RangeToScaleOffset(const Vector2f& range, float& scale, float& offset)
{
    scale = 1.0f / (range.y - range.x);
    offset = -range.x * scale;
}
