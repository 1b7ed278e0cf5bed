#include "Managed/Game/Screens/ResourceUtil.h"

#include "Managed/TovraEngine/Object.h"

namespace Game
{
TovraEngine::TextAsset* ResourceUtil::LoadTextAsset(qorvax::String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return nullptr;
    // The untyped load: whatever is stored first under the path.
    TovraEngine::Object* loaded = TovraEngine::Resources::Load(path);
    if (loaded == nullptr || !loaded->GetClass()->IsSubclassOf(qorvax::ClassOf<TovraEngine::TextAsset>()))
        return nullptr;
    if (TovraEngine::Object::op_Equality(loaded, nullptr))
        return nullptr;
    return static_cast<TovraEngine::TextAsset*>(loaded);
}
} // namespace Game
