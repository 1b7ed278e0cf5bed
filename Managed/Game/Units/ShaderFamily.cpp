#include "Managed/Game/Units/ShaderFamily.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
// Arrays made by the engine are typed by their element class only.
template <class T> T* Element(qorvax::ArrayBase* array, size_t index)
{
    return static_cast<T*>(static_cast<te::Object**>(array->GetData())[index]);
}

bool NameHolds(qorvax::String* name, qorvax::String* fragment)
{
    return name != nullptr && qorvax::StringIndexOf(name, fragment) >= 0;
}
} // namespace

void ShaderFamily::Collect(qorvax::List<te::Material*>* materials, const char* const (&fragments)[2])
{
    materials->Clear();
    qorvax::String* first = qorvax::StringNew(fragments[0]);
    qorvax::String* second = qorvax::StringNew(fragments[1]);
    qorvax::ArrayBase* found = te::Resources::FindObjectsOfTypeAll(te::TypeOfResult<te::Renderer>());
    for (size_t i = 0; found != nullptr && i < found->GetLength(); ++i)
    {
        auto* renderer = Element<te::Renderer>(found, i);
        if (te::Object::op_Equality(renderer, nullptr))
            continue;
        qorvax::ArrayBase* shared = renderer->get_sharedMaterials();
        for (size_t m = 0; shared != nullptr && m < shared->GetLength(); ++m)
        {
            auto* material = Element<te::Material>(shared, m);
            if (te::Object::op_Equality(material, nullptr) || materials->Contains(material))
                continue;
            te::Shader* shader = material->get_shader();
            if (te::Object::op_Equality(shader, nullptr))
                continue;
            qorvax::String* name = shader->get_name();
            if (NameHolds(name, first) && NameHolds(name, second))
                materials->Add(material);
        }
    }
}
} // namespace Game
