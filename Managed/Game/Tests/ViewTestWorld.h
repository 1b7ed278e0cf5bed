#pragma once
// The spawn world with what a unit's look needs: the game's unit shader by name (over a recording
// device), the marker prefabs, textures stored as resources, unit models whose children carry
// renderers and the attachment children, and items of the registry's item table.
#include <string>
#include <vector>

#include "Managed/Game/Data/ItemInstance.h"
#include "Managed/Game/Tests/SpawnTestWorld.h"
#include "Runtime/GraphicsDevice/RecordingGfxDevice.h"

class Material;
class ScriptMapper;
class Shader;
class Texture2D;

namespace game_tests
{
class ViewWorld : public SpawnWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // The renderers a model holds.
    enum class ModelRenderer
    {
        Textured, // a material of its own with a texture
        Bare,     // no material
    };
    // A test unit (family 0 unless given) whose model holds a child per renderer, then the named
    // attachment children.
    TestUnit* MakeModelUnit(std::vector<ModelRenderer> models, std::vector<const char*> children, int32_t family = 0);
    // Stores the three marker prefabs (each an object named after its path).
    void StoreMarkers();
    // A 2x2 texture stored as a resource under the path.
    Texture2D& StoreTexture(const std::string& path);
    // An item record in the registry's item table: kind 0 (wearable) with its wear slot, its
    // model prefab (an object with one renderer, stored) and texture paths.
    void AddItem(int32_t id, int32_t wearSlot, Game::ItemKind kind = Game::ItemKind::Wearable);
    static Game::ItemInstance* Item(int32_t id) { return qorvax::New<Game::ItemInstance>(id); }
    static std::string ModelPath(int32_t id) { return "Test/Items/Model" + std::to_string(id); }
    static std::string TexturePath(int32_t id) { return "Test/Items/Texture" + std::to_string(id); }
    // A material of the world's unit shader, owned by the world.
    ::Material& NewMaterial();
    ::Shader& UnitShader() { return *m_Shader; }
    // The engine's side of a managed object.
    template <class T> static T* Native(qorvax::Object* managed);

private:
    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    int m_SavedApiLevel = 0;
    ::Object* m_SavedMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    ::Shader* m_Shader = nullptr;
    qorvax::GCHandle m_SavedItems = 0;
};
} // namespace game_tests

#include "Runtime/Qorvax/ScriptingObjectWrapper.h"

template <class T> T* game_tests::ViewWorld::Native(qorvax::Object* managed)
{
    return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(reinterpret_cast<ScriptingObjectPtr>(managed)));
}
