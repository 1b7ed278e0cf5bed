#include "Runtime/Memory/MemoryUtility.h"
#include "Runtime/Textures/RenderBufferManager.h"

#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Math/ActiveColorSpace.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureCameraServices.h"

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;
const int kHideAndDontSave = 61;

RenderTexture* ResolveTexture(int32_t instanceID)
{
    return dynamic_cast<RenderTexture*>(FindInstanceIDInMap(instanceID));
}

// A size below 1 comes from the current camera: -n is its size divided by n.
int SizeFromCamera(int requested, int cameraSize)
{
    return requested < 0 ? cameraSize / -requested : cameraSize;
}
} // namespace

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, int depthFormat, int colorFormat,
                                                  uint32_t flags, int readWrite, int antiAliasing)
{
    const int defaultHDR = HasGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGBHalf;
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = defaultHDR;
    else if (colorFormat == kRTFormatDefault)
        colorFormat = HasGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    const bool sRGB = (readWrite == kTempBufferReadWriteSRGB || readWrite == kTempBufferReadWriteDefault) &&
                      GetActiveColorSpace() == 1 && colorFormat != defaultHDR;
    const bool cube = (flags & kTempBufferCube) != 0;

    if (width < 1 || height < 1)
    {
        if (cube) return nullptr;
        const RenderTextureCameraServices& cameras = GetRenderTextureCameraServices();
        RectT<int> rect;
        if (cameras.getCurrentCameraPixelRect == nullptr || !cameras.getCurrentCameraPixelRect(rect)) return nullptr;
        width = SizeFromCamera(width, rect.width);
        height = SizeFromCamera(height, rect.height);
    }
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing)) return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width))) return nullptr;

    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool depthHint = (flags & kTempBufferDepthSurfaceHint) != 0;
    const bool fromScript = (flags & kTempBufferFromScript) != 0;
    for (std::list<FreeBuffer>::iterator it = m_FreeBuffers.begin(); it != m_FreeBuffers.end(); ++it)
    {
        RenderTexture* texture = ResolveTexture(it->textureInstanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat ||
            texture->GetColorFormat() != colorFormat || texture->GetDimension() != dimension ||
            texture->GetSRGBReadWrite() != sRGB || texture->GetAntiAliasing() != antiAliasing ||
            texture->GetDepthSurfaceHint() != depthHint || texture->GetWidth() != width ||
            texture->GetHeight() != height)
            continue;
        m_FreeBuffers.erase(it);
        m_TakenBuffers.insert(texture->GetInstanceID());
        GLTextureSettings& settings = texture->GetSettings();
        settings.Reset();
        settings.m_WrapMode = 1;
        settings.m_Aniso = 0;
        texture->ApplySettings();
        texture->SetCreatedFromScript(fromScript);
        if (fromScript) texture->DiscardContents();
        return texture;
    }

    ++m_BufferCounter;
    RenderTexture* texture = NewObjectWithLabel<RenderTexture>(kMemBaseObject, kMemBaseObject);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    texture->SetName(FormatString("TempBuffer %d %ix%i", int(m_BufferCounter), width, height).c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthSurfaceHint(depthHint);
    texture->SetCreatedFromScript(fromScript);
    texture->AwakeAfterLoad(4);
    if (!fromScript) texture->Create();
    m_TakenBuffers.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr) return;
    std::set<int32_t>::iterator taken = m_TakenBuffers.find(texture->GetInstanceID());
    if (taken == m_TakenBuffers.end())
    {
        ErrorStringWithInstanceID("Attempting to release RenderTexture that were not gotten as a temp buffer",
                                  texture->GetInstanceID());
        return;
    }
    m_TakenBuffers.erase(taken);
    m_FreeBuffers.push_back(FreeBuffer{texture->GetInstanceID(), m_CurrentFrame});
}

void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_CurrentFrame;
    for (std::list<FreeBuffer>::iterator it = m_FreeBuffers.begin(); it != m_FreeBuffers.end();)
    {
        const int age = int(m_CurrentFrame - it->releaseFrame);
        if (age <= maxAge && age >= 0)
        {
            ++it;
            continue;
        }
        const int32_t id = it->textureInstanceID;
        it = m_FreeBuffers.erase(it);
        Object::DeleteObjectNow(ResolveTexture(id));
    }
}

void RenderBufferManager::Cleanup()
{
    std::vector<int32_t> ids(m_TakenBuffers.begin(), m_TakenBuffers.end());
    for (const FreeBuffer& buffer : m_FreeBuffers)
        ids.push_back(buffer.textureInstanceID);
    m_TakenBuffers.clear();
    m_FreeBuffers.clear();
    for (int32_t id : ids)
        Object::DeleteObjectNow(ResolveTexture(id));
}

void RenderBufferManager::ForgetDestroyedTexture(int32_t textureInstanceID)
{
    m_TakenBuffers.erase(textureInstanceID);
}

RenderBufferManager* GetRenderBufferManager()
{
    return s_RenderBufferManager;
}

void InitializeRenderBufferManager()
{
    // A second start-up without clean-up must not leak the first manager.
    CleanupRenderBufferManager();
    s_RenderBufferManager = new RenderBufferManager();
}

void CleanupRenderBufferManager()
{
    if (s_RenderBufferManager != nullptr)
    {
        s_RenderBufferManager->Cleanup();
        delete s_RenderBufferManager;
    }
    s_RenderBufferManager = nullptr;
}
