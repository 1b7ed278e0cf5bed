#include "Managed/Game/Units/SampleWindow.h"

namespace Game
{
void SampleWindow::Add(float sample)
{
    if (samples->get_Count() == Capacity)
    {
        if (sample != samples->get_Item(1))
        {
            samples->RemoveAt(0);
            samples->Insert(Capacity - 1, sample);
        }
    }
    else
    {
        samples->Add(sample);
    }
    lastSpan = GetSpan();
}

float SampleWindow::GetSpan()
{
    const int32_t count = samples->get_Count();
    return count < 2 ? 0.0f : samples->get_Item(count - 1) - samples->get_Item(0);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::SampleWindow);
