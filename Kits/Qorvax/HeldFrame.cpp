#include "Kits/Qorvax/HeldFrame.h"

namespace qorvax
{

int32_t HoldFrame()
{
    ThreadRecord* record = CurrentRecord();
    if (!record)
        return -1;
    const int32_t outer = record->heldFrame;
    record->heldFrame = static_cast<int32_t>(record->frames.size());
    record->frames.push_back({nullptr, nullptr});
    return outer;
}

void ReleaseHeldFrame(int32_t token)
{
    ThreadRecord* record = CurrentRecord();
    if (!record || record->heldFrame < 0)
        return;
    if (record->frames.size() > size_t(record->heldFrame))
        record->frames.resize(size_t(record->heldFrame));
    record->heldFrame = token;
}

} // namespace qorvax
