// Hostile stored forms of the audio listener through the stored-object readers: what loads (its
// game object reference and its switch) is checked and written again, and a listener that never
// updated has chosen no velocity mode.
#include <cstdlib>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    return FuzzStoredObject<AudioListener>(bytes, size, "AudioListener", 1,
                                           [](AudioListener& listener)
                                           {
                                               listener.CheckConsistency();
                                               if (listener.GetVelocityUpdateModeChoice() != 0) std::abort();
                                               dynamic_array<UInt8> written(kMemTempAlloc);
                                               MemoryCacheWriter writer(written);
                                               BinaryWriteTransfer transfer(0);
                                               transfer.SetupWrite(writer);
                                               transfer.TransferRoot(listener, "AudioListener");
                                               transfer.CompleteWriting();
                                           });
}
