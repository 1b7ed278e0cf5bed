#pragma once
#include "Kits/GIKit/Systems.h"

class GIKitRuntimeManager;
struct GIAtlasTextureRecord;

// The engine's GI system: its outputs write straight into its rectangle of the textures of its
// atlas (GIAtlasTextures.h) rather than into memory of their own. Made by the update manager's
// factory; the kit destroys it on its worker when the system is removed.
class AtlasedSystem final : public gikit::CpuSystem
{
public:
    // Without a run-time manager (an update manager of its own) the outputs keep the kit's memory.
    AtlasedSystem(const gikit::SystemData& data, GIKitRuntimeManager* manager);
    // Each output texture's use of the atlas record ends here.
    ~AtlasedSystem() override;

    // Output 0 or 1 over the atlas memory; none (logged) when the system has no place in an atlas.
    gikit::IGpuTexture* CreateOutputTexture(gikit::IGpuTextureAllocator* allocator, int index, uint32_t flags) override;
    // Run on the kit's worker after an update: the written outputs' textures become due for upload.
    void CommitOutput() override;

    GIAtlasTextureRecord* GetAtlasRecord() const { return m_AtlasRecord; }

private:
    void ReleaseOutput(int index);

    GIKitRuntimeManager* m_Manager;
    GIAtlasTextureRecord* m_AtlasRecord = nullptr;
};
