// Hostile stored forms of the GUI text, as current data and as data of versions 1 to 3, through the
// stored-object readers; whatever loads is placed on screens of several sizes, measured (without
// its font, which the program lacks here, as a damaged reference would leave it) and written again.
#include <cmath>
#include <cstdlib>

#include "Runtime/Materials/Material.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/StoredObjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    StartObjectModelOnce();
    using TextRenderingPrivate::GUIText;
    return FuzzStoredObject<GUIText>(bytes, size, "GUIText", 3,
                                     [](GUIText& text)
                                     {
                                         for (const Vector2f screen : {Vector2f(0, 0), Vector2f(320, 240),
                                                                       Vector2f(16384, 16384)})
                                             (void)text.GetPixelPosition(screen);
                                         const Rectf rect = text.GetScreenRect(Rectf(0, 0, 320, 240));
                                         if (std::isnan(rect.width) || std::isnan(rect.height)) std::abort();
                                         dynamic_array<UInt8> written(kMemTempAlloc);
                                         MemoryCacheWriter writer(written);
                                         BinaryWriteTransfer transfer(0);
                                         transfer.SetupWrite(writer);
                                         transfer.TransferRoot(text, "GUIText");
                                         transfer.CompleteWriting();
                                     });
}
