#include "Managed/Game/Screens/PopupManager.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/Game/Screens/ResourceUtil.h"

namespace Game
{
namespace te = TovraEngine;

namespace
{
te::Transform* CanvasRoot()
{
    te::GameObject* canvas = te::GameObject::FindWithTag(qorvax::StringLiteral(Literals::kTagCanvasRoot));
    return te::Object::op_Equality(canvas, nullptr) ? nullptr : canvas->get_transform();
}
} // namespace

UIPopup* PopupManager::ShowPopup(int32_t mode, qorvax::String* title, qorvax::String* message,
                                 te::Events::EventCallback<>* onYes, te::Events::EventCallback<>* onNo)
{
    te::Transform* canvas = CanvasRoot();
    if (canvas == nullptr)
        return nullptr;
    te::GameObject* instance = ResourceUtil::InstantiateUnder(qorvax::StringLiteral(Literals::kPrefabPopup), canvas);
    if (instance == nullptr)
        return nullptr;
    UIPopup* popup = instance->GetComponent<UIPopup>();
    if (popup == nullptr)
    {
        te::Object::DestroyImmediate(instance);
        return nullptr;
    }
    popup->Setup(mode, title, message, onYes, onNo);
    popup->get_transform()->set_localPosition({0.0f, 0.0f, -500.0f});
    return popup;
}

void PopupManager::DestroyPopup(UIPopup* popup)
{
    if (!te::Object::op_Equality(popup, nullptr))
        te::Object::Destroy(popup->get_gameObject());
}

void WaitingIndicator::Show()
{
    PopupManager* manager = PopupManager::get_Instance();
    // An indicator destroyed with its scene counts as none.
    if (te::Object::op_Equality(manager->waitingIndicator, nullptr))
    {
        te::Transform* canvas = CanvasRoot();
        if (canvas == nullptr)
            return;
        manager->waitingIndicator =
            ResourceUtil::InstantiateUnder(qorvax::StringLiteral(Literals::kPrefabWaitingIndicator), canvas);
        return;
    }
    manager->waitingIndicator->SetActive(true);
}

void WaitingIndicator::Hide()
{
    PopupManager* manager = PopupManager::get_Instance();
    if (!te::Object::op_Equality(manager->waitingIndicator, nullptr))
        manager->waitingIndicator->SetActive(false);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PopupManager);
QORVAX_DESCRIBE_CLASS(Game::WaitingIndicator);
