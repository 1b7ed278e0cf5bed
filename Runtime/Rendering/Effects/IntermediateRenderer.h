#pragma once
#include <cstdint>

#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Rendering/Effects/IntermediateUsers.h"

// A renderer that belongs to no game object: geometry queued for one frame, or for one camera's
// next render, with a fixed matrix and bounds and one material.
class IntermediateRenderer : public BaseRenderer
{
public:
    enum
    {
        kRendererType = 10
    };

    IntermediateRenderer();
    ~IntermediateRenderer() override;

    // Layers above 31 are taken as layer 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID, int layer,
                    uint8_t castShadows, bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterial(int /*index*/) const override { return m_Material; }

    uint32_t GetLayerMask() const { return m_Layer >= 32 ? 0u : 1u << m_Layer; }
    // The source object this renderer draws from is being destroyed, or its data changed.
    virtual void OnSourceDestroyed() = 0;
    virtual void OnSourceChanged() {}

protected:
    // The transform is fixed by Initialize.
    void UpdateTransformInfo() override {}

    IntermediateUserNode m_SourceNode;
    int32_t m_Material;
    int32_t m_Layer;
};
