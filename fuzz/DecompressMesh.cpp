// A compressed mesh from damaged data: its members read as stored, then unpacked into a mesh.
// Whatever the counts, bit sizes and byte arrays say, unpacking stays inside every member and the
// mesh it fills, or refuses the whole.
#include <cstdint>
#include <cstdlib>

#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer.h"
#include "fuzz/FuzzObjectModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartObjectModelOnce();

    dynamic_array<UInt8> buffer;
    buffer.assign(data, data + size);
    MemoryCacheReader reader(buffer);
    CompressedMesh compressed;
    BinaryReadTransfer transfer;
    transfer.SetupRead(reader, 0, buffer.size());
    transfer.TransferRoot(compressed, "CompressedMesh");
    if (transfer.EndReading() > buffer.size())
        std::abort();

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (DecompressMesh(compressed, *mesh))
    {
        const SharedMeshData& shared = mesh->GetSharedMeshData();
        if (!shared.m_Skin.empty() && shared.m_Skin.size() != mesh->GetVertexCount())
            std::abort();
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(shared.m_IndexBuffer.data());
        for (size_t i = 0; i < shared.m_IndexBuffer.size() / 2; ++i)
            if (indices[i] >= mesh->GetVertexCount())
                std::abort();
    }
    Object::DeleteObjectNow(mesh);
    return 0;
}
