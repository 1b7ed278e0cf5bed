#include "Managed/Game/Screens/TransformUtil.h"

#include <string>

#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
bool IsNone(te::Object* object)
{
    return te::Object::op_Equality(object, nullptr);
}

// 1 / s, or 1 for a zero axis: an infinite scale would poison every world matrix below it.
float Reciprocal(float s, const char* axis, te::Transform* child)
{
    if (s != 0.0f)
        return 1.0f / s;
    te::Debug::LogError(qorvax::StringNew(std::string("TransformUtil: ") + child->get_name()->ToUTF8() +
                                          " has a zero " + axis + " scale; its inverse scale on " + axis +
                                          " is 1"));
    return 1.0f;
}
} // namespace

void TransformUtil::AttachUI(te::Transform* child, te::Transform* parent)
{
    if (IsNone(child))
        return;
    child->SetParent(parent);
    child->set_localPosition({0.0f, 0.0f, 0.0f});
    child->set_localScale({1.0f, 1.0f, 1.0f});
}

void TransformUtil::AttachAndReset(te::Transform* child, te::Transform* parent)
{
    if (IsNone(child))
        return;
    child->SetParent(parent);
    child->set_localPosition({0.0f, 0.0f, 0.0f});
    child->set_localRotation(te::Quaternion::get_identity());
    child->set_localScale({1.0f, 1.0f, 1.0f});
}

void TransformUtil::AttachWithInverseScale(te::Transform* child, te::Transform* parent)
{
    if (IsNone(child))
        return;
    const te::Vector3 s = child->get_localScale();
    child->set_parent(parent);
    child->set_localPosition({0.0f, 0.0f, 0.0f});
    child->set_localRotation(te::Quaternion::get_identity());
    child->set_localScale({Reciprocal(s.x, "x", child), Reciprocal(s.y, "y", child), Reciprocal(s.z, "z", child)});
}

void TransformUtil::SetLayerOnDescendants(te::Transform* root, qorvax::String* layerName)
{
    if (IsNone(root))
        return;
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        te::Transform* child = root->GetChild(i);
        if (IsNone(child))
            continue;
        child->get_gameObject()->set_layer(te::LayerMask::NameToLayer(layerName));
        SetLayerOnDescendants(child, layerName);
    }
}

bool TransformUtil::IsActive(te::GameObject* gameObject)
{
    return !IsNone(gameObject) && gameObject->get_activeSelf();
}

void TransformUtil::SetActive(te::GameObject* gameObject, bool active)
{
    if (!IsNone(gameObject))
        gameObject->SetActive(active);
}

te::Transform* TransformUtil::FindDescendantByName(te::Transform* transform, qorvax::String* name)
{
    if (qorvax::StringEquals(transform->get_name(), name))
        return transform;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        te::Transform* found = FindDescendantByName(transform->GetChild(i), name);
        if (!IsNone(found))
            return found;
    }
    return nullptr;
}

void TransformUtil::SetChildrenActive(te::Transform* transform, bool active)
{
    if (IsNone(transform))
        return;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        te::Transform* child = transform->GetChild(i);
        if (!IsNone(child))
            SetActive(child->get_gameObject(), active);
    }
}

void TransformUtil::DestroyChildren(te::Transform* transform)
{
    if (IsNone(transform))
        return;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        te::Transform* child = transform->GetChild(i);
        if (!IsNone(child))
            te::Object::Destroy(child->get_gameObject());
    }
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::TransformUtil);
