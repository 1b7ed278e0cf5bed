// Hostile stored forms of legacy Animation components through the stored-object readers, as
// current data and as data of versions 1 to 3 (version 2's only-if-visible flag); whatever loads
// holds a culling type other than the two read as culling by renderers, and asking for its states
// (its clip references resolve to nothing here) builds none.
#include <cstdlib>

#include "Runtime/Animation/Legacy/Animation.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<Animation>(bytes, size, "Animation", 3,
                                       [](Animation& animation)
                                       {
                                           if (animation.m_CullingType == 2 || animation.m_CullingType == 3)
                                               std::abort();
                                           if (animation.GetStateCount() != 0 || animation.IsPlaying())
                                               std::abort();
                                       });
}
