#pragma once
// The loaded object of the class with the name, assets included; null when there is none.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Object.h"

namespace SampleScripts
{
template <class T> T* FindAsset(const char* name)
{
    // The engine's array is of the class's array class: read through its untyped base.
    auto* found = reinterpret_cast<qorvax::ArrayBase*>(
        TovraEngine::Object::FindObjectsOfTypeIncludingAssets(TovraEngine::TypeOfResult<T>()));
    const size_t length = found != nullptr ? found->GetLength() : 0;
    auto** objects = length != 0 ? static_cast<TovraEngine::Object**>(found->GetData()) : nullptr;
    for (size_t i = 0; i < length; ++i)
        if (qorvax::StringToUTF8(objects[i]->get_name()) == name) return qorvax::DownCast<T>(objects[i]);
    return nullptr;
}
} // namespace SampleScripts
