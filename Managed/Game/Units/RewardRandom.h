#pragma once
// The game's weighted random pick: an index drawn with chances proportional to the weights.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class RewardRandom : public qorvax::Object
{
public:
    // r = Random.Range(0, sum of the weights); the index whose running total first exceeds r. 0
    // for an empty list or weights that are all 0.
    static int32_t PickWeighted(qorvax::List<int32_t>* weights);
    // The index PickWeighted answers for the draw r.
    static int32_t IndexForDraw(qorvax::List<int32_t>* weights, int32_t draw);

    QORVAX_CLASS(RewardRandom, qorvax::Object, "Game.dll", "Game", "RewardRandom")
    {
        c.Sealed();
        c.Method("PickWeighted", &RewardRandom::PickWeighted);
    }
};
} // namespace Game
