// The stored fields of a stencil mask, a rectangle clipper or a raw image (the first byte picks
// which) read from damaged data through the script-field reader, then what the stored values feed:
// the mask's switch, the raw image's UV rectangle and texture, and the persistent calls of the
// cull-state event raised both ways. Nothing reads past the data and nothing crashes.
#include <cstdint>
#include <cstdlib>

#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Runtime/Qorvax/ScriptSerialization.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "fuzz/UIRuntimeFuzzSupport.h"

namespace
{
namespace ui = TovraEngine::UI;

struct MaskingCaches
{
    QorvaxScriptCache* mask;
    QorvaxScriptCache* clipper;
    QorvaxScriptCache* rawImage;
};

const MaskingCaches& StartMaskingRuntimeOnce()
{
    static const MaskingCaches caches{UIScriptCacheOf<ui::Mask>(),
                                      UIScriptCacheOf<ui::RectMask2D>(),
                                      UIScriptCacheOf<ui::RawImage>()};
    return caches;
}

template <class T> T* ReadStored(const uint8_t* data, size_t size, QorvaxScriptCache* cache)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    auto* component = qorvax::New<T>();
    TransferScriptData(transfer, scripting_detail::Engine(component), scripting_detail::Engine(qorvax::ClassOf<T>()),
                       cache);
    if (transfer.EndReading() > buffer.size()) std::abort();
    return component;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MaskingCaches& caches = StartMaskingRuntimeOnce();
    if (size == 0) return 0;
    switch (data[0] % 3)
    {
    case 0:
    {
        ui::Mask* mask = ReadStored<ui::Mask>(data + 1, size - 1, caches.mask);
        (void)mask->get_showMaskGraphic();
        break;
    }
    case 1:
        ReadStored<ui::RectMask2D>(data + 1, size - 1, caches.clipper);
        break;
    default:
    {
        ui::RawImage* image = ReadStored<ui::RawImage>(data + 1, size - 1, caches.rawImage);
        const TovraEngine::Rect uv = image->get_uvRect();
        (void)(uv.get_width() * uv.get_height());
        (void)TovraEngine::Object::op_Equality(image->get_texture(), nullptr);
        if (image->get_onCullStateChanged() == nullptr) break;
        // A listener's exception is the raiser's, as the rebuild pass would log it.
        try
        {
            image->get_onCullStateChanged()->Invoke(true);
            image->get_onCullStateChanged()->Invoke(false);
        }
        catch (const qorvax::ManagedException&)
        {
        }
        break;
    }
    }
    return 0;
}
