#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Legacy/Animation.h"

namespace
{
// The states a record of `count` entries in `size` bytes may name; none for another class.
int RecordCount(Animation* animation, size_t size, int count)
{
    if (animation == nullptr)
        return 0;
    const int held = int(std::min<size_t>(size / IAnimationStateNetworkProvider::kStateRecordSize, 0x7fffffff));
    return std::max(0, std::min({count, animation->GetStateCount(), held}));
}
} // namespace

int AnimationStateNetworkProvider::GetStateCount(Object& object)
{
    Animation* animation = dynamic_cast<Animation*>(&object);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

int AnimationStateNetworkProvider::WriteStates(Object& object, uint8_t* buffer, size_t size, int count)
{
    Animation* animation = dynamic_cast<Animation*>(&object);
    const int states = RecordCount(animation, size, count);
    for (int i = 0; i < states; ++i)
    {
        const AnimationState& state = *animation->GetStateAtIndex(i);
        uint8_t* record = buffer + size_t(i) * kStateRecordSize;
        const float weight = state.GetWeight();
        const float time = float(state.GetTime());
        std::memset(record, 0, 4);
        record[0] = state.IsEnabled() ? 1 : 0;
        std::memcpy(record + 4, &weight, 4);
        std::memcpy(record + 8, &time, 4);
    }
    return states;
}

int AnimationStateNetworkProvider::ReadStates(Object& object, const uint8_t* buffer, size_t size, int count)
{
    Animation* animation = dynamic_cast<Animation*>(&object);
    const int states = RecordCount(animation, size, count);
    for (int i = 0; i < states; ++i)
    {
        AnimationState& state = *animation->GetStateAtIndex(i);
        const uint8_t* record = buffer + size_t(i) * kStateRecordSize;
        float weight = 0;
        float time = 0;
        std::memcpy(&weight, record + 4, 4);
        std::memcpy(&time, record + 8, 4);
        state.SetEnabled(record[0] != 0);
        state.SetWeight(weight);
        state.SetTime(time);
    }
    return states;
}
