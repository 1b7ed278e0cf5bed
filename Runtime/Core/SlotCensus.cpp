#include "Runtime/Core/SlotCensus.h"

#include <algorithm>

namespace
{
// Filled during static initialisation, before any allocator exists: an intrusive list.
SlotCensus*& Head()
{
    static SlotCensus* head = nullptr;
    return head;
}
} // namespace

SlotCensus::SlotCensus(const char* slot, const SlotCensusEntry* entries, size_t count)
    : m_Own{slot, nullptr}, m_Slot(slot), m_Entries(entries), m_Count(count), m_Next(Head())
{
    Head() = this;
}

SlotCensus::SlotCensus(const char* setter, bool (*isFilled)()) : SlotCensus(setter, &m_Own, 1)
{
    m_Own.isFilled = isFilled;
}

std::vector<std::string> ListSlots()
{
    std::vector<std::string> slots;
    for (const SlotCensus* census = Head(); census != nullptr; census = census->m_Next)
        slots.push_back(census->m_Slot);
    std::sort(slots.begin(), slots.end());
    return slots;
}

// The names of the entries, filled or not, or only of those empty right now; sorted.
std::vector<std::string> CollectSlotEntries(bool emptyOnly)
{
    std::vector<std::string> entries;
    for (const SlotCensus* census = Head(); census != nullptr; census = census->m_Next)
        for (size_t i = 0; i < census->m_Count; ++i)
        {
            const SlotCensusEntry& entry = census->m_Entries[i];
            if (!emptyOnly || (entry.isFilled != nullptr && !entry.isFilled())) entries.push_back(entry.name);
        }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> ListSlotEntries()
{
    return CollectSlotEntries(false);
}

std::vector<std::string> ListEmptySlotEntries()
{
    return CollectSlotEntries(true);
}
