#pragma once
#include <cstdint>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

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
