#include "Runtime/Shaders/ShaderAssetWriter.h"

#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubProgramBlob.h"

namespace
{
struct StoredShaderReference
{
    SInt32 m_FileID = 0;
    SInt64 m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<Shader>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
        transfer.Transfer(m_PathID, "m_PathID");
    }
};

// The fields of a loaded Shader in their stored order.
struct StoredShader
{
    std::string m_Name;
    std::string m_Script;
    std::string m_PathName;
    UInt32 decompressedSize = 0;
    std::vector<UInt8> m_SubProgramBlob;
    std::vector<StoredShaderReference> m_Dependencies;
    bool m_ShaderIsBaked = true;
    static const char* GetTypeString() { return "Shader"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name", kMetaHideInEditor);
        transfer.Transfer(m_Script, "m_Script", TextAsset::kScriptMetaFlags);
        transfer.Transfer(m_PathName, "m_PathName", kMetaHideInEditor);
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(m_SubProgramBlob, "m_SubProgramBlob");
        transfer.Align();
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
        transfer.Align();
    }
};

bool Fill(StoredShader& stored, const ShaderAssetSource& source)
{
    stored.m_Name = source.name;
    stored.m_Script = source.text;
    if (!source.entries.empty())
    {
        const std::vector<uint8_t> blob = ComposeSubProgramBlob(source.entries);
        if (!CompressSubProgramBlob(blob, stored.m_SubProgramBlob)) return false;
        stored.decompressedSize = UInt32(blob.size());
    }
    for (int64_t dependency : source.dependencies)
        stored.m_Dependencies.push_back({0, dependency});
    stored.m_ShaderIsBaked = source.baked;
    return true;
}
} // namespace

bool WriteShaderAssetBytes(const ShaderAssetSource& source, std::vector<uint8_t>& bytes)
{
    StoredShader stored;
    if (!Fill(stored, source)) return false;
    dynamic_array<UInt8> written(kMemTempAlloc);
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer transfer(0);
    transfer.SetupWrite(writer);
    transfer.TransferRoot(stored, "Shader");
    transfer.CompleteWriting();
    bytes.assign(written.begin(), written.end());
    return true;
}

bool AddShaderAsset(SerializedFileWriter& writer, int64_t pathID, const ShaderAssetSource& source)
{
    StoredShader stored;
    if (!Fill(stored, source)) return false;
    writer.AddObjectFromTransfer(pathID, Shader::kClassID, stored, "Shader");
    return true;
}
