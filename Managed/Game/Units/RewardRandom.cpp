#include "Managed/Game/Units/RewardRandom.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Managed/TovraEngine/Mathf.h"

namespace Game
{
void RewardRandom::RerollAmount()
{
    Amount = TovraEngine::Random::RangeInt(5, 10);
}

int32_t RewardRandom::PickWeighted(qorvax::List<int32_t>* weights)
{
    if (weights == nullptr)
        qorvax::RaiseNullReference("Object reference not set to an instance of an object");
    // Summed wide: weights whose total passes 32 bits would otherwise wrap into a negative range.
    int64_t sum = 0;
    for (int32_t weight : *weights)
        sum += weight;
    const int64_t top = std::min<int64_t>(sum, std::numeric_limits<int32_t>::max());
    return IndexForDraw(weights, TovraEngine::Random::RangeInt(0, int32_t(top)));
}

int32_t RewardRandom::IndexForDraw(qorvax::List<int32_t>* weights, int32_t draw)
{
    int64_t total = 0;
    int32_t index = 0;
    for (int32_t weight : *weights)
    {
        total += weight;
        if (total > draw)
            return index;
        ++index;
    }
    return 0;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::RewardRandom);
