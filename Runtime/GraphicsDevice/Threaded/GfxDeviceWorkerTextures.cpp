#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevice/Threaded/GfxDeviceWorker.h"

// The worker's side of textures: the fixed fields in the client's order, then the pixels from the
// data block (by pointer, in place, or from the scratch array when streamed).
bool GfxDeviceWorker::RunTextureCommand(StreamRingBuffer& stream, int32_t command)
{
    GfxDevice& device = *m_RealDevice;
    int32_t textureID = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    uint32_t size = 0, flags = 0;
    // An upload's pixels are no longer needed once it has run.
    const auto uploaded = [&]
    {
        stream.ReleaseReadData();
        FreeScratch();
        return true;
    };
    switch (command)
    {
    case kGfxCmd_SetTextures:
    {
        if (!ReadCommandFields(stream, a, b) || b < 0) break;
        const void* bindings = ReadCommandBytes(stream, sizeof(GfxTextureBinding) * size_t(b));
        if (bindings == nullptr && b > 0) break;
        device.SetTextures(ShaderStage(a), b, static_cast<const GfxTextureBinding*>(bindings));
        return true;
    }
    case kGfxCmd_SetTextureParams:
    {
        float mipBias = 0.0f;
        uint8_t mipMapCell[4] = {};
        if (!ReadCommandFields(stream, textureID, a, b, c, d, mipBias, mipMapCell, e, f)) break;
        device.SetTextureParams(textureID, a, b, c, d, mipBias, mipMapCell[0] != 0, e, f);
        return true;
    }
    case kGfxCmd_UploadTexture2D:
    {
        int32_t usageMode = 0, colorSpace = 0;
        if (!ReadCommandFields(stream, textureID, a, size, b, c, d, e, flags, usageMode, colorSpace)) break;
        const void* data = ReadDataBlock(stream, size, (flags & 1) != 0);
        device.UploadTexture2D(textureID, a, static_cast<const uint8_t*>(data), size, b, c, d, e, flags,
                               usageMode, colorSpace);
        return uploaded();
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        int32_t format = 0, colorSpace = 0;
        if (!ReadCommandFields(stream, textureID, size, a, b, c, d, e, format, colorSpace)) break;
        const void* data = ReadDataBlock(stream, size, false);
        device.UploadTextureSubData2D(textureID, static_cast<const uint8_t*>(data), size, a, b, c, d, e,
                                      format, colorSpace);
        return uploaded();
    }
    case kGfxCmd_UploadTextureCube:
        if (!ReadCommandFields(stream, textureID, size, a, b, c, flags, d)) break;
        device.UploadTextureCube(textureID,
                                 static_cast<const uint8_t*>(ReadDataBlock(stream, size, (flags & 1) != 0)),
                                 size, a, b, c, flags, d);
        return uploaded();
    case kGfxCmd_UploadTexture3D:
        if (!ReadCommandFields(stream, textureID, size, a, b, c, d, e, flags)) break;
        device.UploadTexture3D(textureID,
                               static_cast<const uint8_t*>(ReadDataBlock(stream, size, (flags & 1) != 0)),
                               size, a, b, c, d, e, flags);
        return uploaded();
    case kGfxCmd_DeleteTexture:
        if (!ReadCommandFields(stream, textureID)) break;
        device.DeleteTexture(textureID);
        return true;
    case kGfxCmd_RegisterNativeTexture:
    {
        void* nativeTexture = nullptr;
        if (!ReadCommandFields(stream, textureID, nativeTexture)) break;
        device.RegisterNativeTexture(textureID, nativeTexture);
        return true;
    }
    case kGfxCmd_UnregisterNativeTexture:
        if (!ReadCommandFields(stream, textureID)) break;
        device.UnregisterNativeTexture(textureID);
        return true;
    case kGfxCmd_SyncTextureOperation:
    {
        SparseTextureInfo* result = nullptr;
        if (!ReadCommandFields(stream, textureID, a, b, c, d, e, result)) break;
        *result = device.CreateSparseTexture(textureID, a, b, c, d, e);
        m_ReplySemaphore.Signal();
        stream.ReleaseReadData();
        return true;
    }
    case kGfxCmd_UploadTextureData:
    {
        if (!ReadCommandFields(stream, textureID, a, b, c, size, d)) break;
        const void* data = size != 0 ? ReadDataBlock(stream, size, false) : nullptr;
        device.UploadSparseTextureTile(textureID, a, b, c, static_cast<const uint8_t*>(data), size, d);
        return uploaded();
    }
    case kGfxCmd_SetTextureName:
    {
        if (!ReadCommandFields(stream, textureID)) break;
        const char* name = ReadName(stream);
        device.SetTextureName(textureID, name);
        stream.ReleaseReadData();
        return true;
    }
    default:
        return false;
    }
    // A field that cannot be read: the stream has ended under the command.
    Stop();
    return true;
}
