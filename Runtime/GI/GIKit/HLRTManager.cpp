#include "Runtime/GI/GIKit/HLRTManager.h"

#include <new>

#include "Runtime/GI/GIKit/AtlasedSystem.h"

namespace
{
// The tags the kit's allocator sees for the manager's own blocks.
const char* const kSourceTag = "Runtime/GI/GIKit/HLRTManager";
} // namespace

HLRTManager* CreateHLRTManager(const gikit::UpdateManagerProperties& properties, GIKitRuntimeManager* owner)
{
    // Aligned for the object (the kit takes blocks of any alignment it is asked for).
    void* block =
        gikit::Allocate(sizeof(HLRTManager), alignof(HLRTManager), kSourceTag, 9, "HLRTManager (properties)");
    return block != nullptr ? new (block) HLRTManager(properties, owner) : nullptr;
}

HLRTManager::HLRTManager(const gikit::UpdateManagerProperties& properties, GIKitRuntimeManager* owner)
    : gikit::MultithreadCpuUpdateManager(properties, nullptr), m_Owner(owner)
{
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    gikit::Free(this, kSourceTag, 16, "HLRTManager this");
}

HLRTManager::~HLRTManager() = default;

void HLRTManager::Update()
{
    gikit::MultithreadCpuUpdateManager::Update();
}

gikit::CpuSystem* HLRTManager::CreateSystem(const gikit::SystemData& data)
{
    void* block = gikit::Allocate(sizeof(AtlasedSystem), alignof(AtlasedSystem), kSourceTag, 33, "AtlasedSystem");
    return block != nullptr ? new (block) AtlasedSystem(data, m_Owner) : nullptr;
}

gikit::UpdateManagerProperties MakeHLRTManagerProperties(gikit::IGpuTextureAllocator* textureAllocator,
                                                         gikit::IThreadGroup* threadGroup)
{
    gikit::UpdateManagerProperties properties;
    properties.m_TextureAllocator = textureAllocator;
    properties.m_Reserved4 = 0;
    properties.m_IrradianceOutputFormat = 6;
    properties.m_CubemapOutputFormat = 6;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = 1;
    properties.m_Reserved24 = 4;
    properties.m_Reserved28 = 0;
    properties.m_StatsProfile = 0;
    properties.m_ThreadGroup = threadGroup;
    properties.m_Limiter = nullptr;
    properties.m_ThreadCreationCommand = nullptr;
    properties.m_WorkerThreadAffinity = -1;
    properties.m_Reserved52 = -1;
    properties.m_InputLightingPrecisionHint = 0;
    properties.m_UseEntireProbeSetSolver = false;
    return properties;
}
