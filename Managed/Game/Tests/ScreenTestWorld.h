#pragma once
// The game's screens in the UI library's test world: "CanvasTweens.dll" and "Game.dll" loaded,
// the game's canvas tag known to the tag manager, resources the cases store by path, and the
// popup prefab as the sample bundle lays it out (title, message, three buttons with labels).
#include <string>

#include "Managed/Game/Screens/UIPopup.h"
#include "Managed/TovraEngine.UI/Tests/UITestWorld.h"

class ResourceManager;
class TagManager;

namespace game_tests
{
class ScreenWorld : public ui_tests::UITestWorld
{
protected:
    ScreenWorld() { m_ExtraAssemblies = {"CanvasTweens.dll", "Game.dll"}; }
    void SetUp() override;
    void TearDown() override;

public:
    // A canvas object tagged as the screens' root.
    Tovra::GameObject& TaggedCanvas();
    void AddResource(const std::string& path, Object& object);
    // A prefab under the path: a popup with its parts, or (withPopup false) the same without its
    // component.
    Tovra::GameObject& PopupPrefab(const std::string& path, bool withPopup = true);
    // A managed button or text by its object's name under the root.
    static Tovra::GameObject* Child(Tovra::GameObject& root, const char* name);

private:
    Tovra::GameObject& Button(const char* name, Tovra::GameObject& parent);
    Tovra::GameObject& Label(const char* name, Tovra::GameObject& parent);

    TagManager* m_Tags = nullptr;
    Object* m_SavedTags = nullptr;
    ResourceManager* m_Resources = nullptr;
};
} // namespace game_tests
