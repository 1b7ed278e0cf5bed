#include "Managed/Game/Units/ShaderPositionDriver.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Units/ShaderFamily.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
namespace te = TovraEngine;

void ShaderPositionDriver::Refresh()
{
    ShaderFamily::Collect(materials, Literals::kDriverPositionFragments);
    Apply();
}

void ShaderPositionDriver::Apply()
{
    const te::Vector3 position = get_transform()->get_position();
    qorvax::String* positionName = qorvax::StringNew(Literals::kDriverPositionPosition);
    qorvax::String* floatName = qorvax::StringNew(Literals::kDriverPositionFloat);
    qorvax::String* textureName = qorvax::StringNew(Literals::kDriverPositionTexture);
    qorvax::String* keyword = qorvax::StringNew(Literals::kDriverPositionKeyword);
    const bool hasTexture = !te::Object::op_Equality(texture, nullptr);
    const int32_t count = materials->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        te::Material* material = materials->get_Item(i);
        if (te::Object::op_Equality(material, nullptr))
            continue;
        if (material->HasProperty(positionName) && te::Vector3::op_Inequality(position, lastPosition))
            material->SetVector(positionName, {position.x, position.y, position.z, 0.0f});
        if (material->HasProperty(floatName) && floatValue != lastFloat)
            material->SetFloat(floatName, floatValue);
        if (material->HasProperty(textureName) && hasTexture && te::Object::op_Inequality(texture, lastTexture))
            material->SetTexture(textureName, texture);
        if (keywordOn != lastKeywordOn)
        {
            if (keywordOn)
                material->EnableKeyword(keyword);
            else
                material->DisableKeyword(keyword);
        }
    }
    lastPosition = position;
    lastFloat = floatValue;
    lastTexture = texture;
    lastKeywordOn = keywordOn;
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShaderPositionDriver);
