// Hostile stored forms of the cloth (its behaviour fields: the game object reference and the switch)
// through the stored-object readers; whatever loads is initialised as a cloth without its skinned
// renderer (refused with a message, no kit cloth made) and released.
#include <cstdlib>

#include "Runtime/Physics/Cloth.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<Cloth>(bytes, size, "Cloth", 1,
                                   [](Cloth& cloth)
                                   {
                                       cloth.Initialize();
                                       if (cloth.GetKitCloth() != nullptr) std::abort();
                                       cloth.ReleaseKitCloth();
                                   });
}
