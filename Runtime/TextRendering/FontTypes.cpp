#include "Runtime/TextRendering/FontTypes.h"

#include <algorithm>

void KerningValues::Sort()
{
    std::stable_sort(begin(), end(), [](const KerningEntry& a, const KerningEntry& b) { return a.pair < b.pair; });
}

const float* KerningValues::Find(UInt16 previous, UInt16 current) const
{
    const KerningPair key{previous, current};
    const KerningEntry* found =
        std::lower_bound(begin(), end(), key, [](const KerningEntry& entry, const KerningPair& k) { return entry.pair < k; });
    return found != end() && found->pair == key ? &found->adjustment : nullptr;
}
