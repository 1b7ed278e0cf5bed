// A mesh's stored form read from damaged data in either byte order, then every path that walks
// what was read: the sub-mesh checks, the skin caches, bone boxes with blend shapes, compression
// of the result and a write back.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer.h"
#include "fuzz/FuzzObjectModel.h"
#include "fuzz/MeshFuzzRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartObjectModelOnce();
    if (size == 0)
        return 0;

    Mesh* mesh = ReadFuzzedMesh(data, size);

    for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
        if (mesh->IsSubMeshDrawable(s) && mesh->GetSubMeshIndexData(s) == nullptr && mesh->GetSubMesh(s).indexCount)
            std::abort();
    for (int bones : {4, 2, 1})
        mesh->GetSkinInfluence(bones);
    mesh->GetCachedBonesBounds();
    mesh->ValidateBoneIndices(int(mesh->GetBindPose().size()));

    if (mesh->GetVertexCount() <= 4096)
    {
        CompressedMesh compressed;
        CompressMesh(compressed, *mesh, kMeshCompressionBits[kMeshCompressionHigh]);
    }
    dynamic_array<UInt8> written;
    MemoryCacheWriter writer(written);
    BinaryWriteTransfer write;
    write.SetupWrite(writer);
    mesh->TransferBinaryWrite(write);
    write.CompleteWriting();

    Object::DeleteObjectNow(mesh);
    return 0;
}
