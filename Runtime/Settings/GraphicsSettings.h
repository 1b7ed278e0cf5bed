#pragma once
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialize/SerializationTypes.h"
#include "Runtime/Settings/SettingsReferences.h"
#include "Runtime/Settings/SettingsTransfer.h"

// Which shader implements one of the built-in deferred passes, and how it is used.
struct BuiltinShaderSettings
{
    SInt32 m_Mode = 1;
    ShaderReference m_Shader;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

struct PlatformShaderSettings
{
    bool useScreenSpaceShadows = false;

    static const char* GetTypeString() { return "PlatformShaderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(useScreenSpaceShadows, "useScreenSpaceShadows");
        transfer.Align();
    }
};

enum BuiltinShaderKind
{
    kBuiltinShaderDeferred = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferred = 2,
};

// The rendering shaders and options of the game's global settings.
class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30, "GraphicsSettings")

    explicit GraphicsSettings(MemoryLabel label) : GlobalGameManager(label) {}

    void Reset() override;
    void AwakeAfterLoad(int) override {}
    DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Kind 2 the legacy deferred settings, 1 the deferred reflections, any other the deferred.
    const BuiltinShaderSettings& GetBuiltinShaderSettings(int kind) const;
    // Keeps the cached material on the settings' shader when that shader has enough passes.
    static void ApplyCustomShader(const BuiltinShaderSettings& settings, Object*& material,
                                  int minimumPasses);
    // Warms up every preloaded shader variant collection that can be loaded.
    void PreloadShaderVariants();

    static void InitializeClass();
    static void CleanupClass();

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_LegacyDeferred;
    dynamic_array<ShaderReference> m_AlwaysIncludedShaders{kMemRenderer};
    dynamic_array<ShaderVariantCollectionReference> m_PreloadedShaders{kMemRenderer};
    PlatformShaderSettings m_ShaderSettings;
};

GraphicsSettings& GetGraphicsSettings();
// The manager in global slot 6, or null before it is loaded.
GraphicsSettings* GetGraphicsSettingsIfLoaded();

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.TransferArray(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.TransferArray(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_ShaderSettings, "m_ShaderSettings");
}
