#pragma once
#include <cstddef>
#include <string>
#include <vector>

// A lower area reaches a higher one only through a slot, and an empty slot skips its step without
// a word. So every slot registers its entries here, each with the question whether it is filled,
// and the player's start-up can list the entries no area filled: the slot census. An entry that
// stays empty must be one that waits for an area not built yet (Runtime/README.md lists them).
struct SlotCensusEntry
{
    const char* name; // "Slot::entry", or the setter's name for a slot of one entry
    // Null for an entry that is empty by design where nothing asks for its step (it is never
    // listed).
    bool (*isFilled)();
};

class SlotCensus
{
public:
    // Registered during static initialisation: a static object beside the slot's definition. The
    // entries must outlive the program (a static array); nothing is allocated.
    template <size_t N>
    SlotCensus(const char* slot, const SlotCensusEntry (&entries)[N]) : SlotCensus(slot, entries, N)
    {
    }
    // A slot of one entry, named by its setter.
    SlotCensus(const char* setter, bool (*isFilled)());
    SlotCensus(const SlotCensus&) = delete;
    SlotCensus& operator=(const SlotCensus&) = delete;

    // Checks, where the slot is a table of function pointers, that the census names every one:
    // a new entry fails the build until it is listed.
    template <class Slot, size_t N> static constexpr bool ListsEveryEntry(const SlotCensusEntry (&)[N])
    {
        return sizeof(Slot) == N * sizeof(void (*)());
    }

private:
    SlotCensus(const char* slot, const SlotCensusEntry* entries, size_t count);
    friend std::vector<std::string> ListSlots();
    friend std::vector<std::string> CollectSlotEntries(bool emptyOnly);

    SlotCensusEntry m_Own;
    const char* m_Slot;
    const SlotCensusEntry* m_Entries;
    size_t m_Count;
    SlotCensus* m_Next;
};

// An entry of a table of function pointers reached through its accessor Get<Slot>(), filled when
// not null.
// clang-format off
#define SLOT_CENSUS_ENTRY(Slot, member) \
    SlotCensusEntry { #Slot "::" #member, [] { return Get##Slot().member != nullptr; } }
// clang-format on

// Registers a table of function pointers reached through Get<Slot>(), given its entries; the
// build fails when the table gains an entry the list leaves out. At file scope, beside the slot's
// definition.
// clang-format off
#define SLOT_CENSUS_TABLE(Slot, ...) \
    static const SlotCensusEntry k##Slot##Census[] = {__VA_ARGS__}; \
    static_assert(SlotCensus::ListsEveryEntry<Slot>(k##Slot##Census)); \
    static SlotCensus g##Slot##Census(#Slot, k##Slot##Census)
// clang-format on

// Every registered slot by name, sorted.
std::vector<std::string> ListSlots();
// Every entry of every slot, sorted.
std::vector<std::string> ListSlotEntries();
// The entries that are empty right now, sorted.
std::vector<std::string> ListEmptySlotEntries();
