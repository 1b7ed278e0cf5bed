// Hostile command streams executed on a recording device with a current camera, a render texture
// to name by instance ID, the temporary pool and the process-wide pass context; whatever the bytes
// say, execution must end inside the stream and give back its temporaries.
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"
#include "Runtime/Materials/PassRenderContext.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Rendering/RenderingCommandBuffer.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "fuzz/FuzzObjectModel.h"

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

struct CommandBufferWorld
{
    CommandBufferWorld() : saved(GetGraphicsCaps())
    {
        StartObjectModelOnce();
        SetConsoleCallback(QuietConsole);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.maxRenderTextureSize = 256;
        caps.npotRenderTextureSupport = 2;
        caps.hasShadowMapRenderTexture = caps.hasDepthRenderTexture = true;
        device.SetRecording(false);
        SetGfxDevice(&device);
        if (GetPassRenderContext() == nullptr)
        {
            InitPassRenderContext();
            ownsContext = true;
        }
        if (GetRenderBufferManager() == nullptr)
        {
            InitializeRenderBufferManager();
            ownsPool = true;
        }
        target = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(target);
        target->Reset();
        target->SetWidth(16);
        target->SetHeight(16);
        target->Create();
    }
    ~CommandBufferWorld()
    {
        RenderTexture::SetActive(nullptr);
        Object::DeleteObjectNow(target);
        if (ownsPool)
            CleanupRenderBufferManager();
        if (ownsContext)
            CleanupPassRenderContext();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
        SetConsoleCallback(nullptr);
    }
    GraphicsCaps saved;
    RecordingGfxDevice device;
    RenderTexture* target = nullptr;
    bool ownsContext = false;
    bool ownsPool = false;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CommandBufferWorld world;
    RenderingCommandBuffer* buffer = new RenderingCommandBuffer("Fuzzed");
    if (size > 0)
        buffer->AppendBytes(bytes, size);
    // Instance ID words equal to 1 name the prepared render texture.
    uint8_t* stream = const_cast<uint8_t*>(buffer->GetBytes());
    const int32_t id = world.target->GetInstanceID();
    for (size_t i = 0; i + 4 <= size; i += 4)
    {
        int32_t word;
        std::memcpy(&word, stream + i, 4);
        if (word == 1)
            std::memcpy(stream + i, &id, 4);
    }
    buffer->Execute(*GetPassRenderContext());
    buffer->Execute(*GetPassRenderContext());
    buffer->ReleaseTemporaryTextures();
    buffer->Release();
    return 0;
}
