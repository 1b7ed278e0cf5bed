#include "Runtime/Serialize/FieldRenameRegistry.h"

#include "Runtime/Core/InitCleanup.h"

const char* FieldRenameTable::Keep(const char* text)
{
    if (!m_CopyStrings) return text;
    m_Copies.emplace_back(text);
    return m_Copies.back().c_str();
}

void FieldRenameTable::Add(const char* className, const char* formerName, const char* currentName)
{
    auto found = m_Renames.find({className, currentName});
    if (found == m_Renames.end())
        found = m_Renames
                    .emplace(std::make_pair(Keep(className), Keep(currentName)),
                             std::set<const char*, CStringLess>())
                    .first;
    if (found->second.count(formerName) == 0) found->second.insert(Keep(formerName));
}

bool FieldRenameTable::IsFormerName(const char* className, const char* currentName,
                                    const char* formerName) const
{
    auto found = m_Renames.find({className, currentName});
    return found != m_Renames.end() && found->second.count(formerName) != 0;
}

void FieldRenameTable::Clear()
{
    m_Renames.clear();
    m_Copies.clear();
}

FieldRenameTable& GetFieldRenameRegistry()
{
    static FieldRenameTable registry(false);
    return registry;
}

void RegisterFieldRename(const char* className, const char* formerName, const char* currentName)
{
    GetFieldRenameRegistry().Add(className, formerName, currentName);
}

void RegisterEngineFieldRenames()
{
    static const char* const kRenames[][3] = {
        {"Camera", "is ortho graphic", "orthographic"},
        {"Light", "m_IndirectIntensity", "m_BounceIntensity"},
        {"RenderSettings", "m_Ambient", "m_AmbientLight"},
        {"RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity"},
        {"SkinnedMeshRenderer", "m_LodMesh", "m_Mesh"},
        {"SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen"},
        {"MeshFilter", "m_LodMesh", "m_Mesh"},
        {"RectTransform", "m_Position", "m_AnchoredPosition"},
        {"PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb"},
        {"PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb"},
        {"PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier"},
        {"PlayerSettings", "iPhoneBundleVersion", "bundleVersion"},
        {"PlayerSettings", "enableHWStatistics", "submitAnalytics"},
        {"GUISkin", "customStyles", "m_CustomStyles"},
        {"QorvaxBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier"},
        {"PhysicsManager", "m_BounceTreshold", "m_BounceThreshold"},
        {"Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics"},
        {"Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible"},
        {"AnimationClip", "m_UseCompression", "m_Compressed"},
        {"AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings"},
        {"ControllerConstant", "m_HumanLayerCount", "m_LayerCount"},
        {"ControllerConstant", "m_HumanLayerArray", "m_LayerArray"},
        {"StateConstant", "m_ID", "m_PathID"},
        {"CharacterInfo", "width", "advance"},
    };
    for (const auto& rename : kRenames)
        RegisterFieldRename(rename[0], rename[1], rename[2]);
}

namespace
{
// Stored data under a former name is read at the first load: the names must be known by then.
void RegisterRenamesAtStartUp(void*)
{
    RegisterEngineFieldRenames();
}
InitCleanupRegistrar s_EngineRenamesRegistrar(&RegisterRenamesAtStartUp, nullptr);
} // namespace
