#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Support/GLTextureSettings.h"
#include "Runtime/Textures/TextureDimension.h"

class ImageReference;
class SharedTextureData;
struct AsyncUploadRequest;

// A texture's queued streamed upload and the request's fence value when it was queued: the upload
// is done once the request's fence has moved past it.
struct TextureUploadRequest
{
    AsyncUploadRequest* request = nullptr;
    uint64_t fence = 0;
};


enum
{
    // Usage mode whose non-power-of-two uploads are padded instead of scaled.
    kTexUsagePadded = 6,
    kNoDepthCompare = 2,
    kProceduralTextureClassID = 186,
};

// The base of every texture asset: sampler settings, the device texture ID (held from construction
// to clean-up, the same for every re-upload), usage mode and colour space, texel size and mip count.
class Texture : public NamedObject
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, "Texture")

    explicit Texture(MemoryLabel label);
    ~Texture() override;

    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    bool BooleanClassQuery() const override { return true; }

    virtual int GetDimension() const = 0;
    virtual int GetDepthCompareMode() const { return kNoDepthCompare; }
    virtual int32_t GetUnscaledTextureID() const { return m_TextureID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool SupportsNonPowerOfTwoSize() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImage(ImageReference& destination, int blitMode, bool chooseLevel, int imageIndex) const = 0;
    // The streamed upload this texture has queued; none for textures that never stream.
    virtual TextureUploadRequest GetUploadRequest() const { return {}; }

    int32_t GetTextureID() const { return m_TextureID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space the device sees: the stored one only while the project renders linear.
    int GetActiveTextureColorSpace() const;
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    // Each reaches the device only when the value changes.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetWrapMode(int mode);
    void SetLightmapFormat(int usageMode);
    void SetColorSpace(int colorSpace);
    // Before the first upload: stored without reaching the device.
    void SetStoredColorSpace(int colorSpace) { m_ColorSpace = colorSpace; }

    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetAnisotropicFilteringMode();
    static void SetAnisotropicFilteringMode(int mode);
    static void ReloadAll(bool unload, bool upload, bool forceAll);

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

protected:
    GLTextureSettings m_TextureSettings;
    int32_t m_TextureID = 0;
    SharedTextureData* m_TexData = nullptr;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
};

// The queued streamed upload of an object that is a texture; none for any other object.
TextureUploadRequest GetTextureUploadRequest(Object* object);

// Device texture ID -> the texture that owns it; the device layer finds render textures through it.
typedef std::map<int32_t, Texture*> TextureIDMapType;
namespace TextureIDMap
{
void Add(int32_t textureID, Texture* texture);
void Remove(int32_t textureID);
Texture* Find(int32_t textureID);
size_t Count();
} // namespace TextureIDMap

// Where sprite render data learns that texture coordinates may have moved (empty until sprites
// exist); called after reloads and master-limit changes.
void SetMarkAllSpriteUVsStaleCallback(void (*callback)());
// Where procedural materials reload with the textures (empty until they exist).
void SetReloadProceduralMaterialsCallback(void (*callback)(bool unload, bool upload));
