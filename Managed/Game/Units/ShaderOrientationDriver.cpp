#include "Managed/Game/Units/ShaderOrientationDriver.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/ShaderFamily.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
te::Vector4 Direction(te::Vector3 v)
{
    return {v.x, v.y, v.z, 0.0f};
}
} // namespace

void ShaderOrientationDriver::Refresh()
{
    ShaderFamily::Collect(materials, Literals::kDriverOrientationFragments);
    Apply();
}

void ShaderOrientationDriver::Apply()
{
    te::Transform* transform = get_transform();
    const te::Vector3 up = transform->get_up();
    const te::Vector3 right = transform->get_right();
    const te::Vector3 forward = transform->get_forward();
    qorvax::String* forwardName = qorvax::StringNew(Literals::kDriverOrientationForward);
    qorvax::String* rightName = qorvax::StringNew(Literals::kDriverOrientationRight);
    qorvax::String* upName = qorvax::StringNew(Literals::kDriverOrientationUp);
    qorvax::String* keyword = qorvax::StringNew(Literals::kDriverOrientationKeyword);
    const bool moved = te::Vector3::op_Inequality(up, lastUp) || te::Vector3::op_Inequality(right, lastRight);
    const int32_t count = materials->get_Count();
    for (int32_t i = 0; moved && i < count; ++i)
    {
        te::Material* material = materials->get_Item(i);
        if (te::Object::op_Equality(material, nullptr) || !material->HasProperty(forwardName) ||
            !material->IsKeywordEnabled(keyword))
            continue;
        material->SetVector(forwardName, Direction(forward));
        material->SetVector(rightName, Direction(right * -1.0f));
        material->SetVector(upName, Direction(up * -1.0f));
    }
    lastUp = up;
    lastRight = right;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShaderOrientationDriver);
