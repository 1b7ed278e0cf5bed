#include "Runtime/GraphicsDevice/Threaded/GfxDeviceClient.h"

// Textures need no client record: commands carry the texture ID. Uploads follow rule E and carry
// their pixels as a data block (by pointer when the caller keeps them, copied, or streamed above
// half the ring).
void GfxDeviceClient::SetTextures(ShaderStage stage, int count, const GfxTextureBinding* textures)
{
    if (count < 0 || (count > 0 && textures == nullptr)) return;
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetTextures(stage, count, textures);
        return;
    }
    Record(kGfxCmd_SetTextures, int32_t(stage), int32_t(count));
    WriteCommandBytes(Stream(), textures, sizeof(GfxTextureBinding) * size_t(count));
}

void GfxDeviceClient::SetTextureParams(int32_t textureID, int32_t dimension, int32_t filterMode,
                                       int32_t wrapMode, int32_t anisoLevel, float mipBias, bool hasMipMap,
                                       int32_t colorSpace, int32_t compareMode)
{
    if (ForwardsTextures())
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->SetTextureParams(textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias,
                                           hasMipMap, colorSpace, compareMode);
        return;
    }
    const uint8_t mipMapCell[4] = {uint8_t(hasMipMap ? 1 : 0), 0, 0, 0};
    Record(kGfxCmd_SetTextureParams, textureID, dimension, filterMode, wrapMode, anisoLevel, mipBias,
           mipMapCell, colorSpace, compareMode);
    Submit();
}

void GfxDeviceClient::UploadTexture2D(int32_t textureID, int dimension, const uint8_t* data, size_t dataSize,
                                      int width, int height, int format, int mipCount, uint32_t uploadFlags,
                                      int usageMode, int colorSpace)
{
    if (ForwardsTextures())
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UploadTexture2D(textureID, dimension, data, dataSize, width, height, format,
                                          mipCount, uploadFlags, usageMode, colorSpace);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_UploadTexture2D, textureID, int32_t(dimension), uint32_t(dataSize), int32_t(width),
           int32_t(height), int32_t(format), int32_t(mipCount), uploadFlags, int32_t(usageMode),
           int32_t(colorSpace));
    WriteDataBlock(Stream(), data, dataSize, (uploadFlags & 1) != 0, m_RecordingDepth > 0);
}

void GfxDeviceClient::UploadTextureSubData2D(int32_t textureID, const uint8_t* data, size_t dataSize,
                                             int mipLevel, int x, int y, int width, int height, int format,
                                             int colorSpace)
{
    if (ForwardsTextures())
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UploadTextureSubData2D(textureID, data, dataSize, mipLevel, x, y, width, height,
                                                 format, colorSpace);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_UploadTextureSubData2D, textureID, uint32_t(dataSize), int32_t(mipLevel), int32_t(x),
           int32_t(y), int32_t(width), int32_t(height), int32_t(format), int32_t(colorSpace));
    WriteDataBlock(Stream(), data, dataSize, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::UploadTextureCube(int32_t textureID, const uint8_t* data, size_t dataSize, int faceSize,
                                        int format, int mipCount, uint32_t uploadFlags, int colorSpace)
{
    if (ForwardsTextures())
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UploadTextureCube(textureID, data, dataSize, faceSize, format, mipCount,
                                            uploadFlags, colorSpace);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_UploadTextureCube, textureID, uint32_t(dataSize), int32_t(faceSize), int32_t(format),
           int32_t(mipCount), uploadFlags, int32_t(colorSpace));
    WriteDataBlock(Stream(), data, dataSize, (uploadFlags & 1) != 0, m_RecordingDepth > 0);
}

void GfxDeviceClient::UploadTexture3D(int32_t textureID, const uint8_t* data, size_t dataSize, int width,
                                      int height, int depth, int format, int mipCount, uint32_t uploadFlags)
{
    if (ForwardsTextures())
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UploadTexture3D(textureID, data, dataSize, width, height, depth, format, mipCount,
                                          uploadFlags);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_UploadTexture3D, textureID, uint32_t(dataSize), int32_t(width), int32_t(height),
           int32_t(depth), int32_t(format), int32_t(mipCount), uploadFlags);
    WriteDataBlock(Stream(), data, dataSize, (uploadFlags & 1) != 0, m_RecordingDepth > 0);
}

void GfxDeviceClient::DeleteTexture(int32_t textureID)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->DeleteTexture(textureID);
        return;
    }
    Record(kGfxCmd_DeleteTexture, textureID);
}

void GfxDeviceClient::RegisterNativeTexture(int32_t textureID, void* nativeTexture)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->RegisterNativeTexture(textureID, nativeTexture);
        return;
    }
    Record(kGfxCmd_RegisterNativeTexture, textureID, nativeTexture);
    Submit();
}

void GfxDeviceClient::UnregisterNativeTexture(int32_t textureID)
{
    if (ForwardsWaits())
    {
        if (m_RealDevice != nullptr) m_RealDevice->UnregisterNativeTexture(textureID);
        return;
    }
    Record(kGfxCmd_UnregisterNativeTexture, textureID);
    Submit();
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(int32_t textureID, int width, int height, int format,
                                                       int mipCount, int colorSpace)
{
    if (!m_Serialize)
        return m_RealDevice != nullptr
                   ? m_RealDevice->CreateSparseTexture(textureID, width, height, format, mipCount, colorSpace)
                   : GfxDevice::CreateSparseTexture(textureID, width, height, format, mipCount, colorSpace);
    SparseTextureInfo result{1, 1};
    MarkNotReplayable();
    RecordOnMainRingAndWait(kGfxCmd_SyncTextureOperation, textureID, int32_t(width), int32_t(height), int32_t(format),
           int32_t(mipCount), int32_t(colorSpace), &result);
    return result;
}

void GfxDeviceClient::UploadSparseTextureTile(int32_t textureID, int tileX, int tileY, int mipLevel,
                                              const uint8_t* data, size_t dataSize, int rowPitch)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr)
            m_RealDevice->UploadSparseTextureTile(textureID, tileX, tileY, mipLevel, data, dataSize,
                                                  rowPitch);
        return;
    }
    const bool hasData = data != nullptr && dataSize != 0;
    MarkNotReplayable();
    Record(kGfxCmd_UploadTextureData, textureID, int32_t(tileX), int32_t(tileY), int32_t(mipLevel),
           uint32_t(hasData ? dataSize : 0), int32_t(rowPitch));
    if (hasData) WriteDataBlock(Stream(), data, dataSize, false, m_RecordingDepth > 0);
}

void GfxDeviceClient::SetTextureName(int32_t textureID, const char* name)
{
    if (!m_Serialize)
    {
        if (m_RealDevice != nullptr) m_RealDevice->SetTextureName(textureID, name);
        return;
    }
    MarkNotReplayable();
    Record(kGfxCmd_SetTextureName, textureID);
    RecordName(name);
}

bool GfxDeviceClient::HasAsyncTextureUpload()
{
    return m_Threaded || (m_RealDevice != nullptr && m_RealDevice->HasAsyncTextureUpload());
}
