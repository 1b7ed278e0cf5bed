// The stored forms of the quality, player and graphics settings and of the run-on-load manager,
// read from damaged data in either byte order, then repaired, woken and run as after loading.
// The first byte picks the manager (bits 1-2) and the byte order (bit 0).
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Settings/GraphicsSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/RuntimeInitializeOnLoadManager.h"

namespace
{
template <class Manager> Manager* LoadManager(const uint8_t* data, size_t size, bool swapped)
{
    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    Manager* manager = NewObjectWithLabel<Manager>(kMemBaseObject, kMemBaseObject);
    manager->Reset();
    if (swapped)
    {
        SwappedBinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        manager->TransferSwappedBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size()) std::abort();
    }
    else
    {
        BinaryReadTransfer transfer;
        transfer.SetupRead(reader, 0, buffer.size());
        manager->TransferBinaryRead(transfer);
        if (transfer.EndReading() > buffer.size()) std::abort();
    }
    manager->CheckConsistency();
    return manager;
}

void CheckQuality(const uint8_t* data, size_t size, bool swapped)
{
    QualitySettings* quality = LoadManager<QualitySettings>(data, size, swapped);
    quality->AwakeAfterLoad(0);
    // After the repair there is a current level and every clamped field is in range.
    if (quality->GetLevels().empty() || quality->GetCurrentIndex() < 0 ||
        size_t(quality->GetCurrentIndex()) >= quality->GetLevels().size())
        std::abort();
    for (const QualitySetting& level : quality->GetLevels())
        if (level.shadowCascades == 3 || level.blendWeights == 3 || level.antiAliasing % 2 != 0 ||
            level.maximumLODLevel > 7 || !(level.lodBias >= 0.0f) || level.textureQuality > 10)
            std::abort();
    DeleteObjectWithLabel(quality, kMemBaseObject);
}

void CheckPlayer(const uint8_t* data, size_t size, bool swapped)
{
    PlayerSettings* player = LoadManager<PlayerSettings>(data, size, swapped);
    if (player->m_ActiveColorSpace < 0 || player->m_ActiveColorSpace > 1 || player->m_RenderingPath < 0 ||
        player->m_RenderingPath > 3)
        std::abort();
    DeleteObjectWithLabel(player, kMemBaseObject);
}

void CheckGraphics(const uint8_t* data, size_t size, bool swapped)
{
    GraphicsSettings* graphics = LoadManager<GraphicsSettings>(data, size, swapped);
    graphics->PreloadShaderVariants();
    DeleteObjectWithLabel(graphics, kMemBaseObject);
}

void CheckRunOnLoad(const uint8_t* data, size_t size, bool swapped)
{
    // Without a scripting bridge only the index checks run: every index comes from the data.
    RuntimeInitializeOnLoadManager* manager = LoadManager<RuntimeInitializeOnLoadManager>(data, size, swapped);
    manager->ExecuteMethods(true);
    manager->ExecuteMethods(false);
    DeleteObjectWithLabel(manager, kMemBaseObject);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (RunInitCallbacks(), true);
    (void)started;
    if (size == 0) return 0;
    const bool swapped = (data[0] & 1) != 0;
    switch ((data[0] >> 1) & 3)
    {
    case 0:
        CheckQuality(data + 1, size - 1, swapped);
        break;
    case 1:
        CheckPlayer(data + 1, size - 1, swapped);
        break;
    case 2:
        CheckGraphics(data + 1, size - 1, swapped);
        break;
    default:
        CheckRunOnLoad(data + 1, size - 1, swapped);
        break;
    }
    return 0;
}
