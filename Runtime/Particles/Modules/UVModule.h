#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleSystemParticles;

// Animates particles through the tiles of a texture sheet.
class UVModule : public ParticleSystemModule
{
public:
    UVModule() : ParticleSystemModule(false) {}

    enum UVAnimationType
    {
        UVAnimationWholeSheet = 0,
        UVAnimationSingleRow = 1,
    };

    MinMaxCurve frameOverTime; // position in the animation over the life
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = UVAnimationWholeSheet;
    int32_t rowIndex = 0; // the row of single-row animation without randomRow
    float cycles = 1.0f;
    bool randomRow = true;

    // Clamps what a read brought: the type, tiles below 2 to 1, cycles to a whole count of at
    // least 1, the row into the sheet, the scalar into [0, 1].
    void CheckConsistency();
    // frames[i] for i in [from, to) (indexed like the particle arrays): the particle's place in
    // the sheet as a fraction of the whole sheet.
    void ComputeFrames(const ParticleSystemParticles& ps, float* frames, size_t from, size_t to) const;

    static const char* GetTypeString() { return "UVModule"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};
