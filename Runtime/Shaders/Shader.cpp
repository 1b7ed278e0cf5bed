#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/BuiltinShaderLookup.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Shaders/ShaderLangParser.h"
#include "Runtime/Shaders/ShaderModule.h"
#include "Runtime/Shaders/SubProgramBlob.h"

IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
ShaderLang::RuntimeShader* g_ErrorRuntimeShader = nullptr;
Shader* g_ErrorShader = nullptr;
Shader* g_ClearShader = nullptr;
bool g_MaximumLODInitialized = false;
std::vector<int>* g_ReplaceWithError = nullptr;
std::vector<int>* g_VariantFailures = nullptr;

std::vector<int>& PendingList(std::vector<int>*& list)
{
    if (list == nullptr) list = new std::vector<int>();
    return *list;
}

// Here rather than beside the module's slots: every program that has shaders links this file, so
// the module comes up with the engine's start-up table wherever shaders exist.
InitCleanupRegistrar gShaderModuleRegistrar([](void*) { InstallShaderModule(); },
                                            [](void*) { RemoveShaderModule(); });

int CurrentRendererKind()
{
    return HasGfxDevice() ? int(GetGfxDevice().GetRenderer()) : int(kGfxRendererNull);
}
} // namespace

void Shader::RegisterInClassRegistry()
{
    REGISTER_CLASS_RECORD(Shader, TextAsset, &ProduceHelper<Shader>, false);
}

Shader::Shader(MemoryLabel label) : TextAsset(label), m_RuntimeShader(g_ErrorRuntimeShader)
{
    if (g_ErrorRuntimeShader == nullptr && !g_MaximumLODInitialized)
    {
        ShaderLang::SetGlobalMaximumShaderLOD(INT_MAX);
        g_MaximumLODInitialized = true;
    }
    FinishParse();
}

Shader::~Shader()
{
    if (g_ErrorShader == this) g_ErrorShader = nullptr;
    if (g_ClearShader == this) g_ClearShader = nullptr;
    if (OwnsRuntimeShader()) delete m_RuntimeShader;
}

bool Shader::OwnsRuntimeShader() const
{
    return m_RuntimeShader != nullptr && m_RuntimeShader != g_ErrorRuntimeShader;
}

void Shader::CleanupBeforeDestroy()
{
    if (OwnsRuntimeShader()) delete m_RuntimeShader;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    TextAsset::CleanupBeforeDestroy();
}

void Shader::AwakeAfterLoadThreaded()
{
    if (m_RuntimeShader == g_ErrorRuntimeShader)
    {
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
    }
    m_NeedsParse = true;
}

void Shader::AwakeAfterLoad(int mode)
{
    TextAsset::AwakeAfterLoad(mode);
    m_NeedsParse = true;
    EnsureParsed();
}

bool Shader::AssignScriptText(const std::string& text)
{
    m_Script = text;
    m_NeedsParse = true;
    m_ShadowCasterPass = nullptr;
    EnsureParsed();
    return IsSupported();
}

ShaderLang::RuntimeShader* Shader::EnsureParsed()
{
    if (m_NeedsParse || m_RuntimeShader == nullptr)
    {
        Parse();
        FinishParse();
    }
    return m_RuntimeShader;
}

void EnsureShaderParsedKeepingParseName(Shader& shader)
{
    // A shader in the middle of its own parse has cleared the flag, so lookups never recurse.
    if (!shader.NeedsParse()) return;
    const std::string parsing = ShaderLang::GetCurrentShaderName();
    shader.EnsureParsed();
    ShaderLang::SetCurrentShaderName(parsing);
}

void Shader::Parse()
{
    m_NeedsParse = false;
    if (OwnsRuntimeShader()) delete m_RuntimeShader;
    m_RuntimeShader = nullptr;

    ShaderErrors errors;
    ShaderLang::ParserShader* tree = nullptr;
    m_RuntimeShader = ShaderLang::ParseShader(m_Script.data(), m_Script.size(), m_Dependencies, m_ShaderIsBaked, tree,
                                              &errors, CurrentRendererKind(), this);
    delete tree;
    // Every program the parse needed has been made from the blob.
    m_SubProgramBlob.clear();
    m_SubProgramBlob.shrink_to_fit();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_ParsedName = ShaderLang::GetCurrentShaderName();

    for (const ShaderError& error : errors)
    {
        ConsolePrintf("%s", error.warning ? "WARNING: Shader " : "ERROR: Shader ");
        ConsolePrintf("%s: %s at line %d\n", m_ParsedName.c_str(), error.message.c_str(), error.line);
    }
    if (m_RuntimeShader == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        m_RuntimeShader = g_ErrorRuntimeShader;
    }
    else if (m_RuntimeShader->subShaders.empty())
    {
        ConsolePrintf("ERROR: Shader ");
        ConsolePrintf("%s - Has No SubShaders - Setting to default shader.\n", m_ParsedName.c_str());
        char message[256];
        std::snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ParsedName.c_str());
        ErrorStringWithInstanceID(static_cast<const char*>(message), GetInstanceID());
        delete m_RuntimeShader;
        m_RuntimeShader = g_ErrorRuntimeShader;
    }
}

void Shader::FinishParse()
{
    if (m_RuntimeShader == nullptr)
    {
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
        return;
    }
    m_RuntimeShader->ChooseSubShaders();
    m_ShadowCasterPass = m_RuntimeShader->FindShadowCasterPass(m_ShadowCasterPassIndex);
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != g_ErrorRuntimeShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0;
}

ShaderLang::Pass* Shader::GetShadowCasterPass(int subShader, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShader < 0 || size_t(subShader) >= m_RuntimeShader->subShaders.size())
        return nullptr;
    const ShaderLang::SubShader& sub = *m_RuntimeShader->subShaders[size_t(subShader)];
    if (sub.canCastShadows == 0) return nullptr;
    if (sub.shadowCasterPass >= 0)
    {
        passIndex = sub.shadowCasterPass;
        return sub.passes[size_t(sub.shadowCasterPass)];
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    if (m_RuntimeShader == nullptr) return false;
    return m_RuntimeShader->batchingMode == ShaderLang::kBatchingDisabled ||
           (m_RuntimeShader->batchingMode == ShaderLang::kBatchingDisabledWhenLodFading && lodFade != 0.0f);
}

int Shader::FindSubShaderWithTagValue(int tagId, int valueId) const
{
    if (m_RuntimeShader == nullptr) return -1;
    for (size_t i = 0; i < m_RuntimeShader->subShaders.size(); ++i)
    {
        const auto& tags = m_RuntimeShader->subShaders[i]->tags;
        const auto found = tags.find(tagId);
        if (found != tags.end() && found->second == valueId) return int(i);
    }
    return -1;
}

bool Shader::GetSubProgramData(uint32_t index, const uint8_t*& data, size_t& size)
{
    return GetSubProgramBlobEntry(m_SubProgramBlob, index, data, size);
}

void Shader::ReadSubProgramBlob(const std::vector<uint8_t>& compressed, uint32_t decompressedSize)
{
    // The parsed name is not known yet: the object's name stands in.
    DecompressSubProgramBlob(compressed, decompressedSize, NamedObject::GetName(), m_SubProgramBlob);
}

void Shader::QueueReplaceWithErrorShader(Shader* shader)
{
    PendingList(g_ReplaceWithError).push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueVariantFailureCleanup(Shader* shader)
{
    PendingList(g_VariantFailures).push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::ProcessPendingChanges()
{
    std::vector<int>& failures = PendingList(g_VariantFailures);
    std::vector<int>& replace = PendingList(g_ReplaceWithError);
    if (failures.empty() && replace.empty()) return;
    for (int id : failures)
    {
        Shader* shader = PPtr<Shader>(id).Resolve();
        if (shader == nullptr || !shader->OwnsRuntimeShader()) continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        if (shader->m_ShadowCasterPass != nullptr)
            shader->m_ShadowCasterPass = shader->m_RuntimeShader->FindShadowCasterPass(shader->m_ShadowCasterPassIndex);
        if (shader->m_RuntimeShader->subShaders.empty()) replace.push_back(id);
    }
    failures.clear();
    for (int id : replace)
    {
        Shader* shader = PPtr<Shader>(id).Resolve();
        if (shader == nullptr || !shader->OwnsRuntimeShader()) continue;
        delete shader->m_RuntimeShader;
        shader->m_RuntimeShader = g_ErrorRuntimeShader;
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    replace.clear();
}

ShaderLang::RuntimeShader* Shader::GetErrorRuntimeShader()
{
    return g_ErrorRuntimeShader;
}

void Shader::CleanupShaderAsset()
{
    if (g_ErrorShader != nullptr && g_ErrorShader->m_RuntimeShader == g_ErrorRuntimeShader)
        g_ErrorShader->m_RuntimeShader = nullptr;
    delete g_ErrorRuntimeShader;
    g_ErrorRuntimeShader = nullptr;
    delete g_ReplaceWithError;
    g_ReplaceWithError = nullptr;
    delete g_VariantFailures;
    g_VariantFailures = nullptr;
    ShaderLang::ReleaseCurrentShaderName();
    ResetGrabTextures();
    g_MaximumLODInitialized = false;
}

void Shader::SetErrorShader(Shader* shader)
{
    g_ErrorShader = shader;
    if (shader != nullptr && g_ErrorRuntimeShader == nullptr && shader->IsSupported())
        g_ErrorRuntimeShader = shader->EnsureParsed();
}

namespace
{
Shader* FindErrorShader(bool reportMissing)
{
    if (g_ErrorShader != nullptr) return g_ErrorShader;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr) return nullptr;
    const char* const name = "Internal-ErrorShader.shader";
    Object* found = reportMissing ? resources->GetResource(Shader::kClassID, name)
                                  : resources->FindResource(Shader::kClassID, name);
    g_ErrorShader = dynamic_cast<Shader*>(found);
    // Its runtime shader becomes the one unsupported shaders share; it outlives the object.
    if (g_ErrorShader != nullptr && g_ErrorRuntimeShader == nullptr && g_ErrorShader->IsSupported())
        g_ErrorRuntimeShader = g_ErrorShader->EnsureParsed();
    return g_ErrorShader;
}
} // namespace

Shader* GetErrorShader()
{
    return FindErrorShader(true);
}

Shader* PreloadErrorShader()
{
    return FindErrorShader(false);
}

Shader* FindBuiltinShaderResource(const char* fileName)
{
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResource<Shader>(fileName) : nullptr;
}

Shader* GetClearShader()
{
    if (g_ClearShader != nullptr) return g_ClearShader;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr) return nullptr;
    g_ClearShader = resources->GetResource<Shader>("Internal-Clear.shader");
    return g_ClearShader;
}
