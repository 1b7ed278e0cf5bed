#pragma once
// Percentages between two type codes. Integer arithmetic wraps at 32 bits as managed arithmetic
// does; divisions truncate toward zero.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class AffinityMath : public qorvax::Object
{
public:
    // 100 for equal codes or when either is 0; otherwise 50 when the first code is 1 or 2, else 100.
    static int32_t Affinity(int32_t typeA, int32_t typeB);
    // max(1, a × b × Affinity(typeA, typeB) / 10000 − reduction).
    static int32_t ScaledAmount(int32_t a, int32_t b, int32_t reduction, int32_t typeA, int32_t typeB);
    // a × b / 100, or 1 when a × b is below 100.
    static int32_t PercentOf(int32_t a, int32_t b);

    QORVAX_CLASS(AffinityMath, qorvax::Object, "Game.dll", "Game", "AffinityMath")
    {
        c.Sealed();
        c.Method("Affinity", &AffinityMath::Affinity);
        c.Method("ScaledAmount", &AffinityMath::ScaledAmount);
        c.Method("PercentOf", &AffinityMath::PercentOf);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::AffinityMath);
