#pragma once
// Loads from the game's built-in resources and instantiation of prefabs, under a parent or not.
// Main thread only; no state.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Audio.h"
#include "Managed/TovraEngine/AsyncRequests.h"
#include "Managed/TovraEngine/Object.h"
#include "Managed/TovraEngine/Sprite.h"
#include "Managed/TovraEngine/Texture.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ResourceUtil : public qorvax::Object
{
public:
    // The untyped loads: the asset stored first under the path when it is of the wanted class
    // (for the text asset a derived class too); none for an absent or empty path (nothing is
    // loaded), for a missing asset and for one of another kind.
    static TovraEngine::GameObject* LoadPrefab(qorvax::String* path);
    static TovraEngine::AudioClip* LoadAudioClip(qorvax::String* path);
    static TovraEngine::TextAsset* LoadTextAsset(qorvax::String* path);
    // The typed load: a sprite under the path, whatever else is stored there.
    static TovraEngine::Sprite* LoadSprite(qorvax::String* path);
    // The untyped load kept only when it is a 2D texture that still exists.
    static TovraEngine::Texture2D* LoadTexture(qorvax::String* name);
    // A clone of the prefab under the path, or none.
    static TovraEngine::GameObject* LoadAndInstantiate(qorvax::String* path);
    // A clone attached under the parent with a reset local transform; none for an absent or
    // destroyed parent (nothing is loaded) and for a missing prefab.
    static TovraEngine::GameObject* InstantiateUnder(qorvax::String* path, TovraEngine::Transform* parent);
    // A clone attached to the parent's rect transform keeping its local rotation; none for an
    // absent parent (nothing is loaded) and for a missing prefab.
    static TovraEngine::GameObject* InstantiateUIUnder(qorvax::String* path, TovraEngine::Transform* parent);
    // The segments after the resources folder's segment of the lower-cased path, each followed by
    // the separator, then the suffix; the suffix alone when the path has no such segment.
    static qorvax::String* ResourcesRelativePath(qorvax::String* assetPath, qorvax::String* suffix);

    QORVAX_CLASS(ResourceUtil, qorvax::Object, "Game.dll", "Game", "ResourceUtil")
    {
        c.Sealed();
        c.Method("LoadPrefab", &ResourceUtil::LoadPrefab);
        c.Method("LoadAudioClip", &ResourceUtil::LoadAudioClip);
        c.Method("LoadTextAsset", &ResourceUtil::LoadTextAsset);
        c.Method("LoadSprite", &ResourceUtil::LoadSprite);
        c.Method("LoadTexture", &ResourceUtil::LoadTexture);
        c.Method("LoadAndInstantiate", &ResourceUtil::LoadAndInstantiate);
        c.Method("InstantiateUnder", &ResourceUtil::InstantiateUnder);
        c.Method("InstantiateUIUnder", &ResourceUtil::InstantiateUIUnder);
        c.Method("ResourcesRelativePath", &ResourceUtil::ResourcesRelativePath);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ResourceUtil);
