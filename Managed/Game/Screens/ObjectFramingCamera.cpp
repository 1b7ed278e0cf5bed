#include "Managed/Game/Screens/ObjectFramingCamera.h"

#include <cmath>

#include "Managed/TovraEngine/Camera.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Screen.h"

namespace Game
{
namespace te = TovraEngine;

void ObjectFramingCamera::CollectPanels()
{
    te::Transform* own = get_transform();
    qorvax::Array<te::Transform*>* all = get_gameObject()->GetComponentsInChildren<te::Transform>(true);
    qorvax::List<te::Transform*>* found = nullptr;
    for (te::Transform* transform : *all)
    {
        if (transform == own)
            continue;
        if (found == nullptr)
            found = qorvax::New<qorvax::List<te::Transform*>>();
        found->Add(transform);
    }
    panels = found;
}

bool ObjectFramingCamera::Accept(te::Vector3 scale)
{
    if (std::isfinite(scale.x) && std::isfinite(scale.y))
        return true;
    if (!refusalLogged)
        te::Debug::LogError(qorvax::StringNew("ObjectFramingCamera: the view's size is not a finite number; the panels keep their scale"));
    refusalLogged = true;
    return false;
}

void ObjectFramingCamera::Update()
{
    te::Camera* camera = GetComponent<te::Camera>();
    if (te::Object::op_Equality(camera, nullptr) || panels == nullptr)
        return;
    const int32_t count = panels->get_Count();
    if (camera->get_orthographic())
    {
        const float height = 2.0f * camera->get_orthographicSize();
        const float width = float(te::Screen::get_width()) / float(te::Screen::get_height()) * height;
        if (!Accept({width, height, 1.0f}))
            return;
        for (int32_t i = 0; i < count; ++i)
            if (te::Transform* panel = panels->get_Item(i); !te::Object::op_Equality(panel, nullptr))
                panel->set_localScale({width, height, 1.0f});
        refusalLogged = false;
        return;
    }
    te::Transform* eye = camera->get_transform();
    for (int32_t i = 0; i < count; ++i)
    {
        te::Transform* panel = panels->get_Item(i);
        if (te::Object::op_Equality(panel, nullptr))
            continue;
        float distance = te::Vector3::Distance(panel->get_position(), eye->get_position());
        panel->LookAt(eye, {0.0f, 1.0f, 0.0f});
        const float nearClip = camera->get_nearClipPlane();
        if (nearClip > distance)
        {
            panel->Translate(panel->get_forward() * (nearClip * 1.1f), te::Space::Self);
            distance = te::Vector3::Distance(panel->get_position(), eye->get_position());
        }
        const float height = 2.0f * distance * std::tan(camera->get_fieldOfView() * 0.017453292f * 0.5f);
        const te::Vector3 scale{camera->get_aspect() * height, height, 1.0f};
        if (!Accept(scale))
            return;
        panel->set_localScale(scale);
    }
    refusalLogged = false;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ObjectFramingCamera);
