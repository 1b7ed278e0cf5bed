// Hostile occlusion data through the module's loader, then a split portal query, the box tests and
// light culling on whatever loads.
#include <cstdint>
#include <cstring>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Sphere.h"
#include "Runtime/Rendering/Occlusion/OcclusionKitModule.h"
#include "tools/occlusion_data_writer/OcclusionDataWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    OcclusionKitModule module;
    const OcclusionKitTome* data = module.LoadOcclusionData(bytes, size);
    if (data != nullptr)
    {
        Matrix4x4f matrix;
        OcclusionDataWriter::SampleCameraMatrix(matrix.GetPtr());
        const float position[3] = {0, 0, 1};
        const OcclusionQueryCamera camera{&matrix, position, nullptr, 0};
        OcclusionKitVisibility* visibility = module.CreateVisibility(data, nullptr);
        OcclusionKitVisibility* second = module.CreateVisibility(data, nullptr);
        module.QueryPortalVisibility(data, visibility, camera, 0, 2);
        module.QueryPortalVisibility(data, second, camera, 1, 2);
        OcclusionKitVisibility* both[] = {visibility, second};
        module.CombineVisibilities(both, 2);
        const int count = module.GetStaticObjectCount(data);
        for (int i = 0; i < count; ++i)
            module.GetStaticObjectUserID(data, i);
        module.ApplyScenePortals(data, nullptr, 0);
        const AABB boxes[2] = {AABB(Vector3f(0, 0, 30), Vector3f(1, 1, 1)), AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1))};
        int indices[2] = {0, 1};
        int kept = 2;
        module.CullBounds(visibility, boxes, indices, kept);
        const Sphere lights[2] = {Sphere(Vector3f(0, 0, 5), 2), Sphere(Vector3f(0, 0, 30), 1)};
        const unsigned char casts[2] = {1, 0};
        int lightIndices[2] = {0, 1};
        int lightCount = 2;
        module.CullLights(data, lights, casts, lightIndices, lightCount);
        module.DestroyVisibility(second, true);
        module.DestroyVisibility(visibility, true);
        module.UnloadOcclusionData(data);
    }
    return 0;
}
