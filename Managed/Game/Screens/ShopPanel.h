#pragma once
// The shop panel, the scene flow's level-select screen. Its stored fields, and its opening and
// closing; the rest of its behaviour comes with the shop. The carousel holds the script base
// until the item carousel lands.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Transform.h"

namespace Game
{
class ShopPanel : public SceneSingleton<ShopPanel>
{
public:
    TovraEngine::UI::Button* selectButton;
    TovraEngine::UI::Button* backButton;
    TovraEngine::Transform* focusPoint;
    TovraEngine::GameObject* stageObject;
    TovraEngine::QorvaxBehaviour* carousel; // ItemCarousel
    TovraEngine::UI::Button* buyButton;
    TovraEngine::UI::Text* priceLabel;
    TovraEngine::UI::Text* currencyLabel;
    CanvasTweens::CanvasTween* openTween;

    // The panel and its stage on, then the opening tween from its start.
    void Show()
    {
        get_gameObject()->SetActive(true);
        if (!TovraEngine::Object::op_Equality(stageObject, nullptr))
            stageObject->SetActive(true);
        if (!TovraEngine::Object::op_Equality(openTween, nullptr))
            openTween->Restart();
    }
    void Hide()
    {
        if (!TovraEngine::Object::op_Equality(stageObject, nullptr))
            stageObject->SetActive(false);
        get_gameObject()->SetActive(false);
    }

    QORVAX_CLASS(ShopPanel, SceneSingleton<ShopPanel>, "Game.dll", "Game", "ShopPanel")
    {
        c.Field("selectButton", &ShopPanel::selectButton);
        c.Field("backButton", &ShopPanel::backButton);
        c.Field("focusPoint", &ShopPanel::focusPoint);
        c.Field("stageObject", &ShopPanel::stageObject);
        c.Field("carousel", &ShopPanel::carousel);
        c.Field("buyButton", &ShopPanel::buyButton);
        c.Field("priceLabel", &ShopPanel::priceLabel);
        c.Field("currencyLabel", &ShopPanel::currencyLabel);
        c.Field("openTween", &ShopPanel::openTween);
        c.Method("Show", &ShopPanel::Show);
        c.Method("Hide", &ShopPanel::Hide);
    }
};
} // namespace Game
