#pragma once
// The shop's screen: the item in view is the creature at the carousel's front position; the
// panel shows the buttons and labels that fit it, buys it with the player's currency (both saved
// objects written at once), takes an owned one into the next run, or goes back to the menu. The
// scene flow opens and closes it.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/Game/Data/SceneSingleton.h"
#include "Managed/Game/Screens/ItemCarousel.h"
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
    ItemCarousel* carousel;
    TovraEngine::UI::Button* buyButton;
    TovraEngine::UI::Text* priceLabel;
    TovraEngine::UI::Text* currencyLabel;
    CanvasTweens::CanvasTween* openTween;
    int32_t currentPosition;
    bool reportedNoCarousel;

    // Registers the panel, then each assigned button plays the click and calls its handler.
    void Awake();
    void Update();
    void OnBuy();
    void OnSelect();
    void OnBack();
    // The creature at a carousel position (counted from 0); 1 where no record stands.
    static int32_t ItemAtPosition(int32_t position);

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
        c.Field("currentPosition", &ShopPanel::currentPosition, qorvax::kFieldPrivate);
        c.Field("reportedNoCarousel", &ShopPanel::reportedNoCarousel, qorvax::kFieldPrivate);
        c.Method("Awake", &ShopPanel::Awake);
        c.Method("Update", &ShopPanel::Update);
        c.Method("OnBuy", &ShopPanel::OnBuy);
        c.Method("OnSelect", &ShopPanel::OnSelect);
        c.Method("OnBack", &ShopPanel::OnBack);
        c.Method("Show", &ShopPanel::Show);
        c.Method("Hide", &ShopPanel::Hide);
    }

private:
    // Reads the carousel's front position; false (logged once) without a carousel.
    bool ReadCarousel();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShopPanel);
