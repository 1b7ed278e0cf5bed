#include "Managed/Game/Units/SampleHistory.h"

namespace Game
{
void SampleHistory::Add(float sample)
{
    if (samples->get_Count() == Capacity)
    {
        samples->RemoveAt(0);
        samples->Insert(Capacity - 1, sample);
    }
    else if (skipped <= SkipCount)
    {
        ++skipped;
    }
    else
    {
        samples->Add(sample);
    }
}

float SampleHistory::GetSpan()
{
    const int32_t count = samples->get_Count();
    return count < 2 ? 0.0f : samples->get_Item(0) - samples->get_Item(count - 1);
}

void SampleHistory::Reset()
{
    skipped = 0;
    samples->Clear();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SampleHistory);
