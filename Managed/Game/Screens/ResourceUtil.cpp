#include "Managed/Game/Screens/ResourceUtil.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/TransformUtil.h"
#include "Managed/TovraEngine/RectTransform.h"

namespace Game
{
namespace
{
// The untyped load: whatever is stored first under the path, kept only when it is a T.
template <class T> T* LoadOfClass(qorvax::String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return nullptr;
    TovraEngine::Object* loaded = TovraEngine::Resources::Load(path);
    if (loaded == nullptr || !loaded->GetClass()->IsSubclassOf(qorvax::ClassOf<T>()))
        return nullptr;
    if (TovraEngine::Object::op_Equality(loaded, nullptr))
        return nullptr;
    return static_cast<T*>(loaded);
}
} // namespace

TovraEngine::GameObject* ResourceUtil::LoadPrefab(qorvax::String* path)
{
    return LoadOfClass<TovraEngine::GameObject>(path);
}

TovraEngine::AudioClip* ResourceUtil::LoadAudioClip(qorvax::String* path)
{
    return LoadOfClass<TovraEngine::AudioClip>(path);
}

TovraEngine::TextAsset* ResourceUtil::LoadTextAsset(qorvax::String* path)
{
    return LoadOfClass<TovraEngine::TextAsset>(path);
}

TovraEngine::Sprite* ResourceUtil::LoadSprite(qorvax::String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return nullptr;
    return TovraEngine::Resources::Load<TovraEngine::Sprite>(path);
}

TovraEngine::Texture2D* ResourceUtil::LoadTexture(qorvax::String* name)
{
    return LoadOfClass<TovraEngine::Texture2D>(name);
}

TovraEngine::GameObject* ResourceUtil::LoadAndInstantiate(qorvax::String* path)
{
    TovraEngine::GameObject* prefab = LoadPrefab(path);
    if (prefab == nullptr)
        return nullptr;
    return TovraEngine::Object::Instantiate<TovraEngine::GameObject>(prefab);
}

TovraEngine::GameObject* ResourceUtil::InstantiateUnder(qorvax::String* path, TovraEngine::Transform* parent)
{
    if (TovraEngine::Object::op_Equality(parent, nullptr))
        return nullptr;
    TovraEngine::GameObject* instance = LoadAndInstantiate(path);
    if (instance == nullptr)
        return nullptr;
    TransformUtil::AttachAndReset(instance->get_transform(), parent);
    return instance;
}

TovraEngine::GameObject* ResourceUtil::InstantiateUIUnder(qorvax::String* path, TovraEngine::Transform* parent)
{
    if (TovraEngine::Object::op_Equality(parent, nullptr))
        return nullptr;
    TovraEngine::GameObject* instance = LoadAndInstantiate(path);
    if (instance == nullptr)
        return nullptr;
    TovraEngine::RectTransform* child = instance->GetComponent<TovraEngine::RectTransform>();
    TovraEngine::RectTransform* target = parent->GetComponent<TovraEngine::RectTransform>();
    TransformUtil::AttachUI(child, target);
    return instance;
}

qorvax::String* ResourceUtil::ResourcesRelativePath(qorvax::String* assetPath, qorvax::String* suffix)
{
    qorvax::RequireText(assetPath, "assetPath");
    qorvax::String* marker = qorvax::StringLiteral(Literals::kResourcesSegment);
    qorvax::String* separator = qorvax::StringLiteral(Literals::kPathSeparator);
    qorvax::Array<qorvax::String*>* segments =
        qorvax::StringSplit(qorvax::StringToLowerInvariant(assetPath), separator->View());
    qorvax::String* result = qorvax::StringLiteral("");
    bool found = false;
    for (int32_t i = 0; i < segments->Length(); ++i)
    {
        qorvax::String* segment = (*segments)[i];
        if (found)
            result = qorvax::StringConcat(qorvax::StringConcat(result, segment), separator);
        if (qorvax::StringCompareOrdinal(segment, marker) == 0)
            found = true;
    }
    return suffix == nullptr ? result : qorvax::StringConcat(result, suffix);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ResourceUtil);
