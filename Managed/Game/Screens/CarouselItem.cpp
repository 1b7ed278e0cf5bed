#include "Managed/Game/Screens/CarouselItem.h"

#include <algorithm>

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ObjectPresence.h"
#include "Managed/Game/Screens/ShopPanel.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{
// The runtime's culture comparison of shader names; ordinal is its invariant stand-in.
bool CarouselShaderIs(te::Material* material, const char* name)
{
    te::Shader* shader = material->get_shader();
    return IsPresent(shader) && qorvax::StringCompareOrdinal(shader->get_name(), qorvax::StringNew(name)) == 0;
}

// The component's first direct child with a component of type T, else its own.
template <class T> T* FirstOnChildOrItself(te::Component* component)
{
    te::Transform* transform = component->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        T* found = transform->GetChild(i)->GetComponent<T>();
        if (IsPresent(found))
            return found;
    }
    T* own = component->GetComponent<T>();
    return IsPresent(own) ? own : nullptr;
}
} // namespace

void CarouselItem::ctor()
{
    materials = qorvax::NewArray<te::Material*>(0);
    rendererMaterials = qorvax::New<qorvax::List<RendererMaterialPair*>>();
    materialIndex = -1;
}

void CarouselItem::CollectMaterials()
{
    rendererMaterials->Clear();
    qorvax::Array<te::Renderer*>* renderers = GetComponentsInChildren<te::Renderer>(false);
    for (int32_t i = 0; i < renderers->Length(); ++i)
    {
        te::Renderer* renderer = (*renderers)[i];
        auto* pair = qorvax::New<RendererMaterialPair>();
        pair->ctor(renderer, renderer->get_material());
        rendererMaterials->Add(pair);
    }
}

void CarouselItem::ApplyLook(te::Color tint, float fade)
{
    for (int32_t i = 0; i < rendererMaterials->get_Count(); ++i)
    {
        te::Renderer* renderer = rendererMaterials->get_Item(i)->renderer;
        if (!IsPresent(renderer))
            continue;
        te::Material* material = renderer->get_material();
        if (!IsPresent(material))
            continue;
        if (CarouselShaderIs(material, lit::kShaderCarouselTinted))
            material->SetColor(qorvax::StringNew(lit::kPropertyCarouselTint), tint);
        else if (CarouselShaderIs(material, lit::kShaderCarouselFaded))
            material->SetFloat(qorvax::StringNew(lit::kPropertyCarouselFade), fade);
    }
}

void CarouselItem::ShowLocked()
{
    ApplyLook({0.5f, 0.5f, 0.5f, 1.0f}, 0.2f);
}

void CarouselItem::ShowUnlocked()
{
    ApplyLook({1.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
}

float CarouselItem::SinkDepth(float distance)
{
    if (!(double(distance) < kSinkDistance))
        return 0.0f;
    return -std::clamp(1.0f / distance, 0.0f, kDeepestSink);
}

void CarouselItem::Update()
{
    ShopPanel* shop = ShopPanel::get_StoredInstance();
    if (!IsPresent(shop) || !IsPresent(shop->focusPoint))
        return;
    te::Vector3 focus = shop->focusPoint->get_position();
    te::Vector3 own = get_transform()->get_position();
    focus.y = 0.0f;
    own.y = 0.0f;
    const float depth = SinkDepth((focus - own).get_magnitude());
    te::Vector3 local = get_transform()->get_localPosition();
    get_transform()->set_localPosition({local.x, depth, local.z});
}

void CarouselItem::CycleMaterial(int32_t direction)
{
    const int32_t count = materials != nullptr ? materials->Length() : 0;
    if (count == 0)
        return;
    int32_t next;
    if (direction == 1)
        next = materialIndex + 1;
    else
    {
        if (materialIndex <= 0)
            materialIndex = count;
        next = materialIndex - 1;
    }
    materialIndex = next % count;
    te::Renderer* renderer = GetRenderer(this);
    if (renderer != nullptr)
        renderer->set_material((*materials)[materialIndex]);
}

void CarouselItem::DestroySelf()
{
    te::Object::Destroy(get_gameObject());
}

te::Renderer* CarouselItem::GetRenderer(te::Component* component)
{
    return FirstOnChildOrItself<te::Renderer>(component);
}

te::Vector3 CarouselItem::GetColliderSize(te::Component* component)
{
    te::Collider* collider = FirstOnChildOrItself<te::Collider>(component);
    return collider != nullptr ? collider->get_bounds().get_size() : te::Vector3::get_zero();
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::CarouselItem);
