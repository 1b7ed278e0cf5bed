// The renderer scene's static part rebuilt from scene data of any content: object indices outside
// the scene's object list, renderers that are gone, unregistered or named twice, handles outside
// the table. Input: renderer count, per renderer a flag byte (bit 0: registered in the scene,
// bit 1: destroyed before the rebuild, bits 2-7: a stale handle when not registered), the object
// list (count, then per entry a renderer number or an unknown identifier), then the occlusion
// data's object indices as signed bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/RendererScene.h"
#include "Runtime/Settings/ModuleInterfaces.h"

namespace
{
class FuzzRenderer : public Tovra::Component, public BaseRenderer
{
public:
    explicit FuzzRenderer(MemoryLabel label) : Tovra::Component(label), BaseRenderer(1) {}
    int GetClassID() const override { return 23; }
    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }

protected:
    void UpdateTransformInfo() override {}
};

class OcclusionData : public IOcclusionKit
{
public:
    int GetStaticObjectCount(const OcclusionKitTome*) override { return int(userIDs.size()); }
    int GetStaticObjectUserID(const OcclusionKitTome*, int index) override { return userIDs[index]; }
    std::vector<int> userIDs;
};

OcclusionData s_Kit;
std::vector<int32_t> s_Objects;

bool ReadSceneData(StaticSceneData& out)
{
    out.occlusionData = reinterpret_cast<const OcclusionKitTome*>(&s_Kit);
    out.objectInstanceIDs = s_Objects.data();
    out.objectCount = int(s_Objects.size());
    return true;
}

bool Start()
{
    RunInitCallbacks();
    SetOcclusionKitModule(&s_Kit);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    (void)started;
    size_t at = 0;
    auto next = [&]() -> int { return at < size ? data[at++] : 0; };

    RendererScene scene;
    scene.SetStaticSceneDataSource(ReadSceneData);
    std::vector<FuzzRenderer*> renderers;
    std::vector<int> ids;
    const int count = next() % 24;
    for (int i = 0; i < count; ++i)
    {
        const int flags = next();
        FuzzRenderer* renderer = NewObjectWithLabel<FuzzRenderer>(kMemBaseObject, kMemBaseObject);
        Object::AssignNewInstanceID(renderer);
        ids.push_back(renderer->GetInstanceID());
        if (flags & 1)
            renderer->SetSceneHandle(scene.AddRenderer(*renderer));
        else
            renderer->SetSceneHandle((flags >> 2) - 1);
        if (flags & 2)
        {
            if (renderer->GetSceneHandle() >= 0 && (flags & 1))
                scene.RemoveRenderer(renderer->GetSceneHandle());
            Object::DeleteObjectNow(renderer);
            renderer = nullptr;
        }
        renderers.push_back(renderer);
    }

    s_Objects.clear();
    const int objectCount = next() % 32;
    for (int i = 0; i < objectCount; ++i)
    {
        const int pick = next();
        s_Objects.push_back(pick < count ? ids[pick] : 0x7F000000 + pick);
    }
    s_Kit.userIDs.clear();
    while (at < size && s_Kit.userIDs.size() < 64)
        s_Kit.userIDs.push_back(int8_t(next()));

    const int registered = scene.GetNodeCount();
    scene.RequestStaticPVSRebuild();
    scene.RebuildStaticPartIfNeeded();

    const int staticCount = int(s_Kit.userIDs.size());
    if (scene.GetStaticNodeCount() != staticCount || scene.GetNodeCount() < staticCount ||
        scene.GetNodeCount() > registered + staticCount)
        std::abort();
    for (int i = 0; i < scene.GetNodeCount(); ++i)
    {
        const SceneNode& node = scene.GetNodes()[i];
        if (node.staticIndex != -1 || (node.renderer == nullptr && i >= staticCount)) std::abort();
        if (node.renderer != nullptr && node.renderer->GetSceneHandle() != i) std::abort();
    }

    for (FuzzRenderer* renderer : renderers)
        if (renderer != nullptr) Object::DeleteObjectNow(renderer);
    return 0;
}
