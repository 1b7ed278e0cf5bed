#include "Runtime/Rendering/RendererBounds.h"

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera/BaseRenderer.h"
#include "Runtime/Transform/Transform.h"

static BaseRenderer* FindRenderer(const GameObject& gameObject)
{
    // Every component of the Renderer class is also a BaseRenderer.
    return dynamic_cast<BaseRenderer*>(gameObject.QueryComponentDerivedFrom(kRendererClassID));
}

bool GetRendererBounds(const GameObject& gameObject, AABB& out)
{
    out = AABB::zero;
    BaseRenderer* renderer = FindRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    const AABB& world = renderer->GetWorldAABB();
    if (world.m_Extent == Vector3f::zero)
        return false;
    out = world;
    return true;
}

bool GetRendererLocalBounds(const GameObject& gameObject, AABB& out)
{
    out = AABB::zero;
    BaseRenderer* renderer = FindRenderer(gameObject);
    if (renderer == nullptr)
        return false;
    const BaseRenderer::TransformInfo& info = renderer->GetTransformInfo();
    if (info.localAABB.m_Extent == Vector3f::zero)
        return false;
    Matrix4x4f worldToLocal;
    if (const Transform* transform = static_cast<const Transform*>(gameObject.QueryTransform()))
        transform->GetWorldToLocalMatrix(worldToLocal);
    out = TransformAABB(info.localAABB, worldToLocal * info.worldMatrix);
    return true;
}
