#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/Modules/ParticleSampling.h"

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, int32_t(UVAnimationWholeSheet), int32_t(UVAnimationSingleRow));
    tilesX = tilesX < 2 ? 1 : tilesX;
    tilesY = tilesY < 2 ? 1 : tilesY;
    const float wholeCycles = std::trunc(cycles);
    // NaN fails the comparison and becomes 1 as well.
    cycles = wholeCycles >= 2.0f ? wholeCycles : 1.0f;
    rowIndex = std::clamp(rowIndex, int32_t(0), tilesY - 1);
    frameOverTime.scalar = std::clamp(frameOverTime.scalar, 0.0f, 1.0f);
    frameOverTime.RebuildPolynomial();
}

void UVModule::ComputeFrames(const ParticleSystemParticles& ps, float* frames, size_t from, size_t to) const
{
    // The fractional part of the repeated animation, in [0, 1).
    const auto positionOf = [this, &ps](size_t i)
    {
        const float f = frameOverTime.Evaluate(ps.agePercent[i] * 0.01f,
                                               ParticleWeight(ps, i, kUVModuleFrameRandomOffset));
        const float repeated = cycles * f;
        return repeated - std::floor(repeated);
    };
    if (animationType == UVAnimationWholeSheet)
    {
        for (size_t i = from; i < to; ++i)
            frames[i] = positionOf(i);
        return;
    }
    if (animationType != UVAnimationSingleRow) return;
    const float rowLength = (1.0f / float(tilesX * tilesY)) * float(tilesX);
    const float fixedRowStart = rowLength * std::floor(float(tilesY) * (rowLength * float(rowIndex)));
    for (size_t i = from; i < to; ++i)
    {
        // A draw of exactly 1 starts one row past the last; the renderer wraps it into the sheet.
        const float rowStart =
            randomRow
                ? rowLength * std::floor(float(tilesY) * ParticleWeight(ps, i, kUVModuleRowRandomOffset))
                : fixedRowStart;
        const float g = positionOf(i);
        frames[i] = (1.0f - g) * rowStart + g * (rowStart + rowLength);
    }
}
