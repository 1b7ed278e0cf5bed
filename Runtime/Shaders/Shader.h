#pragma once
// The shader asset: shader text plus the compiled programs of its variants in one LZ4 blob, the
// shaders its fallbacks and use-passes may name, and a baked flag. Loading parses the text into a
// runtime shader; a shader the device cannot run shares the error shader's runtime shader.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectTransfer.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Qorvax/TextAsset.h"
#include "Runtime/Shaders/ProgramBuild.h"
#include "Runtime/Shaders/RuntimeShader.h"

class Shader : public TextAsset, public SubProgramBlobSource
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset, 48, "Shader")
    DECLARE_OBJECT_SERIALIZE()

    explicit Shader(MemoryLabel label);
    ~Shader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int mode) override;
    void AwakeAfterLoadThreaded() override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const std::string& GetDefinedName() const override { return m_ParsedName; }
    // Reparses; true when the new text runs on the device.
    bool AssignScriptText(const std::string& text) override;

    // Parses when the text changed or the object loaded; the runtime shader (own or the error one).
    ShaderLang::RuntimeShader* EnsureParsed();
    void Parse();
    void FinishParse();

    bool IsSupported() const;
    bool NeedsParse() const { return m_NeedsParse; }
    ShaderLang::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    int GetActiveSubShaderIndex() const;
    // Null (index 0) when the sub-shader may not cast shadows; its own caster, else the shader's.
    ShaderLang::Pass* GetShadowCasterPass(int subShader, int& passIndex) const;
    bool IsBatchingDisabled(float lodFade) const;
    int FindSubShaderWithTagValue(int tagId, int valueId) const;

    bool GetSubProgramData(uint32_t index, const uint8_t*& data, size_t& size) override;
    std::string GetShaderName() const override { return m_ParsedName; }
    int GetInstanceID() const override { return Object::GetInstanceID(); }

    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    const std::vector<uint8_t>& GetSubProgramBlob() const { return m_SubProgramBlob; }

    // Replacements queued while drawing, worked off once per frame.
    static void QueueReplaceWithErrorShader(Shader* shader);
    static void QueueVariantFailureCleanup(Shader* shader);
    static void ProcessPendingChanges();

    // The runtime shader every unsupported shader shares; null before the error shader loaded.
    static ShaderLang::RuntimeShader* GetErrorRuntimeShader();
    // Makes a parsed shader the error shader where no built-in resources file is read (tools and
    // tests build their own); its runtime shader becomes the shared one when none is yet.
    static void SetErrorShader(Shader* shader);
    // Frees the shared error runtime shader and the pending lists (engine shut-down).
    static void CleanupShaderAsset();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    bool OwnsRuntimeShader() const;
    void ReadSubProgramBlob(const std::vector<uint8_t>& compressed, uint32_t decompressedSize);

    ShaderLang::RuntimeShader* m_RuntimeShader = nullptr;
    ShaderLang::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    std::string m_ParsedName;
    std::vector<uint8_t> m_SubProgramBlob;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParse = false;
};

// Parses a shader another shader's parse names, keeping the name of the shader being parsed.
void EnsureShaderParsedKeepingParseName(Shader& shader);

// The built-in error ("Internal-ErrorShader.shader") and clear ("Internal-Clear.shader") shaders,
// loaded on first use; null (with an error) when the built-in resources lack them.
Shader* GetErrorShader();
Shader* GetClearShader();
// The error shader loaded ahead of need at graphics start-up: a player built without built-in
// resources has none, and only a use that needs it reports it missing.
Shader* PreloadErrorShader();

// The player writes no compiled data: a loaded shader stores back as baked with an empty blob.
template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UInt32 decompressedSize = 0;
    std::vector<UInt8> compressed;
    bool baked = m_ShaderIsBaked;
    if constexpr (TransferFunction::IsWriting()) baked = true;
    transfer.Transfer(decompressedSize, "decompressedSize");
    transfer.Transfer(compressed, "m_SubProgramBlob");
    transfer.Align();
    if constexpr (TransferFunction::IsReading()) ReadSubProgramBlob(compressed, decompressedSize);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.Align();
    if constexpr (TransferFunction::IsReading()) m_ShaderIsBaked = baked;
}
