#include "Managed/Game/Tests/ScreenTestWorld.h"

#include "Managed/CanvasTweens/CanvasTweensAssembly.h"
#include "Managed/Game/GameAssembly.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Tests/GameTestWorld.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Settings/TagManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace game_tests
{
namespace te = TovraEngine;

void ScreenWorld::SetUp()
{
    static const bool registered = (RegisterCanvasTweensAssembly(), RegisterGameAssembly(), true);
    (void)registered;
    UITestWorld::SetUp();
    m_SavedTags = GetGlobalManagerSlot(kTagManager);
    m_Tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Tags->Reset();
    // The first user tag, as the bundle numbers its custom tags.
    m_Tags->RegisterDefaultTag(20000, Game::Literals::kTagCanvasRoot);
    SetGlobalManagerSlot(kTagManager, m_Tags);
}

void ScreenWorld::TearDown()
{
    UITestWorld::TearDown();
    SetGlobalManagerSlot(kTagManager, m_SavedTags);
    Object::DeleteObjectNow(m_Tags);
    if (m_Resources != nullptr)
    {
        SetGlobalManagerSlot(kResourceManager, nullptr);
        Object::DeleteObjectNow(m_Resources);
        m_Resources = nullptr;
    }
}

Tovra::GameObject& ScreenWorld::TaggedCanvas()
{
    Tovra::GameObject& canvas = NewUIObject("Canvas");
    canvas.SetTag(uint16_t(m_Tags->StringToTag(Game::Literals::kTagCanvasRoot)));
    return canvas;
}

void ScreenWorld::AddResource(const std::string& path, Object& object)
{
    AddResourceTo(m_Resources, path, object);
}

Tovra::GameObject& ScreenWorld::Label(const char* name, Tovra::GameObject& parent)
{
    Tovra::GameObject& label = NewUIObject(name, &parent);
    AddEngineComponent(label, UI::CanvasRenderer::kClassID);
    AddScript<te::UI::Text>(label);
    return label;
}

Tovra::GameObject& ScreenWorld::Button(const char* name, Tovra::GameObject& parent)
{
    Tovra::GameObject& button = NewUIObject(name, &parent);
    AddEngineComponent(button, UI::CanvasRenderer::kClassID);
    AddScript<te::UI::Image>(button);
    AddScript<te::UI::Button>(button);
    Label("Label", button);
    return button;
}

Tovra::GameObject& ScreenWorld::PopupPrefab(const std::string& path, bool withPopup)
{
    Tovra::GameObject& root = NewUIObject("Popup");
    static_cast<Transform*>(root.QueryTransform())->SetLocalPosition(Vector3f(30, 40, 50));
    Tovra::GameObject& title = Label("Title", root);
    Tovra::GameObject& message = Label("Message", root);
    Tovra::GameObject& first = Button("First", root);
    Tovra::GameObject& second = Button("Second", root);
    Tovra::GameObject& single = Button("Single", root);
    if (withPopup)
    {
        auto* popup = AddScript<Game::UIPopup>(root);
        auto button = [](Tovra::GameObject& go) { return Managed<te::GameObject>(go)->GetComponent<te::UI::Button>(); };
        auto text = [](Tovra::GameObject* go) { return Managed<te::GameObject>(*go)->GetComponent<te::UI::Text>(); };
        popup->firstButton = button(first);
        popup->secondButton = button(second);
        popup->singleButton = button(single);
        popup->titleText = text(&title);
        popup->messageText = text(&message);
        popup->firstButtonLabel = text(Child(first, "Label"));
        popup->secondButtonLabel = text(Child(second, "Label"));
        popup->singleButtonLabel = text(Child(single, "Label"));
    }
    AddResource(path, root);
    return root;
}

Tovra::GameObject* ScreenWorld::Child(Tovra::GameObject& root, const char* name)
{
    auto* transform = static_cast<Transform*>(root.QueryTransform());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (transform->GetChild(i).GetGameObjectPtr()->GetName() == std::string(name))
            return transform->GetChild(i).GetGameObjectPtr();
    return nullptr;
}
} // namespace game_tests
