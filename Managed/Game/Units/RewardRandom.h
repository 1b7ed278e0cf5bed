#pragma once
// The bonus reward's amount, redrawn after enough runs, and the game's weighted random pick: an
// index drawn with chances proportional to the weights.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
class RewardRandom : public qorvax::Object
{
public:
    // The currency the bonus reward pays; 5 until the first redraw.
    static inline int64_t Amount = 5;

    // Amount := Random.Range(5, 10).
    static void RerollAmount();
    // r = Random.Range(0, sum of the weights); the index whose running total first exceeds r. 0
    // for an empty list or weights that are all 0.
    static int32_t PickWeighted(qorvax::List<int32_t>* weights);
    // The index PickWeighted answers for the draw r.
    static int32_t IndexForDraw(qorvax::List<int32_t>* weights, int32_t draw);

    QORVAX_CLASS(RewardRandom, qorvax::Object, "Game.dll", "Game", "RewardRandom")
    {
        c.Sealed();
        c.StaticField("Amount", &Amount);
        c.Method("RerollAmount", &RewardRandom::RerollAmount);
        c.Method("PickWeighted", &RewardRandom::PickWeighted);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::RewardRandom);
