#include "Runtime/Textures/TextureScreenshotServices.h"

#include "Runtime/Capture/ScreenshotServices.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Textures/Texture.h"

namespace
{
Texture* ResolveScreenshotTexture(int instanceID)
{
    return dynamic_cast<Texture*>(FindInstanceIDInMap(instanceID));
}

void GetLoadedTextures(std::vector<int>& instanceIDs)
{
    dynamic_array<int> ids(kMemTempAlloc);
    Object::CollectObjectIDsOfClass(Texture::kClassID, ids, 0);
    instanceIDs.assign(ids.begin(), ids.end());
}

bool GetScreenshotTexture(int instanceID, ScreenshotTexture& out)
{
    Texture* texture = ResolveScreenshotTexture(instanceID);
    if (texture == nullptr) return false;
    out.mipMapBias = texture->GetSettings().m_MipBias;
    out.hasMipMaps = texture->HasMipMap();
    out.dimension = texture->GetDimension();
    return true;
}

void SetTextureMipMapBias(int instanceID, float bias)
{
    if (Texture* texture = ResolveScreenshotTexture(instanceID))
    {
        texture->GetSettings().m_MipBias = bias;
        texture->ApplySettings();
    }
}
} // namespace

void InstallTextureScreenshotServices()
{
    ScreenshotServices& services = GetScreenshotServices();
    services.getLoadedTextures = &GetLoadedTextures;
    services.getTexture = &GetScreenshotTexture;
    services.setTextureMipMapBias = &SetTextureMipMapBias;
}

void RemoveTextureScreenshotServices()
{
    ScreenshotServices& services = GetScreenshotServices();
    if (services.getTexture != &GetScreenshotTexture) return;
    services.getLoadedTextures = nullptr;
    services.getTexture = nullptr;
    services.setTextureMipMapBias = nullptr;
}
