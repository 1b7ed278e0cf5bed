// The settings managers read their stored forms from the global settings file. The first byte
// picks the manager, the rest is its stored binary form; whatever the bytes, the read must stay
// inside them and the manager must stay usable afterwards.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/InputManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Settings/Tests/SettingsTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Initialized = [] {
        RunInitCallbacks();
        return true;
    }();
    (void)s_Initialized;
    if (size == 0)
        return 0;

    switch (data[0] % 3)
    {
    case 0:
    {
        TagManager tags{kMemBaseObject};
        ReadStored(data + 1, size - 1, tags);
        if (!tags.IsSortingLayerIDValid(0) || tags.StringToTag("Player") != kPlayerTag)
            std::abort();
        for (uint32_t layer = 0; layer < kLayerCount; ++layer)
            tags.NameToLayer(tags.LayerToName(layer));
        for (const SortingLayerEntry& entry : tags.GetSortingLayers())
            tags.GetSortingLayerValueFromID(entry.uniqueID);
        WriteStored(tags);
        break;
    }
    case 1:
    {
        BuildSettings settings{kMemBaseObject};
        ReadStored(data + 1, size - 1, settings);
        settings.AwakeAfterLoad(0);
        for (size_t i = 0; i < settings.scenes.size() && i < 16; ++i)
        {
            settings.GetSceneIndex(settings.scenes[i]);
            if (settings.GetLevelName(int(i)) != "level" + std::to_string(i))
                std::abort();
        }
        // A damaged table may repeat a class; the first entry of each class answers its lookups.
        for (size_t i = 0; i < settings.runtimeClassHashes.size(); ++i)
        {
            const RuntimeClassHashEntry& entry = settings.runtimeClassHashes[i];
            if (i > 0 && settings.runtimeClassHashes[i - 1].first == entry.first)
                continue;
            if (settings.GetRuntimeClassHash(entry.first) != entry.second)
                std::abort();
        }
        WriteStored(settings);
        break;
    }
    default:
    {
        InputManager input{kMemBaseObject};
        ReadStored(data + 1, size - 1, input);
        input.CheckConsistency();
        input.SetKeyState(StringToKey("space"), true);
        input.SetJoystickPosition(1, 0, 0.5f);
        input.ProcessInput(1.0f / 60.0f);
        for (const InputAxis& axis : input.GetAxes())
        {
            input.GetAxisRaw(axis.GetName());
            input.GetButtonDown(axis.GetName());
        }
        WriteStored(input);
        break;
    }
    }
    return 0;
}
