// Hostile occlusion data through the module's loader, then a portal query and the box tests on
// whatever loads.
#include <cstdint>
#include <cstring>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Rendering/Camera/IndexList.h"
#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    OcclusionKitModule module;
    OcclusionKitTome* data = module.LoadOcclusionData(bytes, size);
    if (data != nullptr)
    {
        Matrix4x4f matrix;
        OcclusionDataWriter::SampleCameraMatrix(matrix.GetPtr());
        const Vector3f position(0, 0, 1);
        OcclusionCullingJob job;
        job.data = data;
        job.camera.cullingMatrix = &matrix;
        job.camera.position = &position;
        OcclusionKitVisibility* visibility = module.CreateVisibility(data, nullptr, kMemCulling);
        module.QueryPortalVisibility(visibility, job, 0);
        const int count = module.GetStaticObjectCount(data);
        for (int i = 0; i < count; ++i)
            module.GetStaticObjectUserID(data, i);
        const AABB boxes[2] = {AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))};
        int indices[2] = {0, 1};
        IndexList list(indices, 2, 2);
        module.CullBounds(boxes, module.GetOcclusionBuffer(visibility), list);
        module.DestroyVisibility(visibility, true, kMemCulling);
        module.UnloadOcclusionData(data);
    }
    return 0;
}
