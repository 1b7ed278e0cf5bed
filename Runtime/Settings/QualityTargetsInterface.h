#pragma once

// The texture settings that a quality level pushes (the texture subsystem implements them).
class TextureSettingsInterface
{
public:
    virtual ~TextureSettingsInterface() = default;
    // Anisotropic filtering mode 0 to 2; a mode equal to the stored one changes nothing.
    virtual void SetAnisotropicMode(int mode) = 0;
    // Master mip limit; with reload set, loaded textures are reloaded when the limit changes.
    virtual void SetMasterTextureLimit(int limit, bool reload) = 0;
};

// The level-of-detail manager, which exists only when the renderer area creates it.
class LODManagerInterface
{
public:
    virtual ~LODManagerInterface() = default;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;
};

void SetTextureSettingsInterface(TextureSettingsInterface* textures);
TextureSettingsInterface* GetTextureSettingsInterface();
void SetLODManager(LODManagerInterface* manager);
// Null when absent.
LODManagerInterface* GetLODManager();
