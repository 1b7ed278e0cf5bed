#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Camera/RendererScene.h"

// A renderer without a game object whose bounds the test sets, counting what the scene tells it.
class SceneTestRenderer : public BaseRenderer
{
public:
    explicit SceneTestRenderer(uint8_t type = 1) : BaseRenderer(type) {}

    void Render(int, const ChannelAssigns&) override {}
    int GetLayer() const override { return layer; }
    int GetMaterialCount() const override { return int(materials.size()); }
    int GetMaterial(int index) const override { return materials[index]; }
    int GetSubsetIndex(int index) const override { return subsetBase + index; }
    bool SupportsBatching() const override { return batching; }
    void BecameVisible() override
    {
        BaseRenderer::BecameVisible();
        ++visibleCalls;
        if (onVisible) onVisible(*this);
    }
    void BecameInvisible() override
    {
        BaseRenderer::BecameInvisible();
        ++invisibleCalls;
        if (onInvisible) onInvisible(*this);
    }

    // Moves the renderer: the next bounds query brings the transform information up to date.
    void MoveTo(const AABB& bounds)
    {
        worldBounds = bounds;
        m_TransformDirty = true;
    }
    bool IsDirty() const { return m_TransformDirty || m_BoundsDirty; }
    void SetLightmapIndices(uint16_t index, uint16_t dynamicIndex)
    {
        m_LightmapIndex = index;
        m_LightmapIndexDynamic = dynamicIndex;
    }

    AABB worldBounds = AABB::zero;
    Matrix4x4f matrix;
    int layer = 0;
    std::vector<int> materials;
    int subsetBase = 0;
    bool batching = false;
    int updates = 0;
    int visibleCalls = 0;
    int invisibleCalls = 0;
    std::function<void(SceneTestRenderer&)> onVisible;
    std::function<void(SceneTestRenderer&)> onInvisible;

protected:
    void UpdateTransformInfo() override
    {
        ++updates;
        m_TransformInfo.worldMatrix = matrix;
        m_TransformInfo.worldAABB = worldBounds;
        m_TransformInfo.localAABB = worldBounds;
    }
};

// The same as an engine object, so lookups by instance identifier find it.
class ObjectTestRenderer : public Tovra::Component, public SceneTestRenderer
{
public:
    explicit ObjectTestRenderer(MemoryLabel label) : Tovra::Component(label), SceneTestRenderer(1) {}
    int GetClassID() const override { return 23; }
};

// Collects the text of every logged message while alive.
class SceneLogCapture
{
public:
    SceneLogCapture()
    {
        s_Messages = &messages;
        GetGlobalCallbacks().logMessage.Register(Capture);
    }
    ~SceneLogCapture()
    {
        GetGlobalCallbacks().logMessage.Unregister(Capture);
        s_Messages = nullptr;
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& m : messages)
            n += m.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> messages;

private:
    static void Capture(const char* message, const char*, int, bool)
    {
        if (s_Messages) s_Messages->push_back(message);
    }
    static inline std::vector<std::string>* s_Messages = nullptr;
};

// What a renderer component does when it leaves the scene: give up its handle.
inline void Leave(RendererScene& scene, BaseRenderer& renderer)
{
    scene.RemoveRenderer(renderer.GetSceneHandle());
    renderer.SetSceneHandle(-1);
}
