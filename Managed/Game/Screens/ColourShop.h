#pragma once
// Sells colour variants, one per page of a scroller: each page an item with a price, owned items
// in their own colour and the others in the locked one; money and owned flags live in the
// preference store.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Screens/PageScroller.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
// One colour on sale: its page object, price, figure, label and colour, owned once bought.
class ShopItem : public qorvax::Object
{
public:
    TovraEngine::GameObject* model;
    int32_t owned;
    int32_t price;
    float value;
    qorvax::String* prefKey;
    qorvax::String* label;
    TovraEngine::Color colour;

    void ctor();
    void LoadOwned();
    void ApplyColour();
    TovraEngine::Color get_Colour() { return colour; }
    qorvax::String* get_PrefKey() { return prefKey; }

    QORVAX_CLASS(ShopItem, qorvax::Object, "Game.dll", "Game", "ShopItem")
    {
        c.Serializable();
        c.Field("model", &ShopItem::model);
        c.Field("owned", &ShopItem::owned);
        c.Field("price", &ShopItem::price);
        c.Field("value", &ShopItem::value);
        c.Field("prefKey", &ShopItem::prefKey);
        c.Field("label", &ShopItem::label);
        c.Field("colour", &ShopItem::colour);
        c.Constructor(&ShopItem::ctor);
        c.Method("LoadOwned", &ShopItem::LoadOwned);
        c.Method("ApplyColour", &ShopItem::ApplyColour);
        c.Property("Colour", &ShopItem::get_Colour);
        c.Property("PrefKey", &ShopItem::get_PrefKey);
    }
};

class ColourShop : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kStartingMoney = 4200;

    int32_t money;
    TovraEngine::UI::Text* moneyLabel;
    TovraEngine::UI::Text* priceLabel;
    TovraEngine::UI::Text* valueLabel;
    TovraEngine::UI::Text* nameLabel;
    qorvax::Array<ShopItem*>* items;
    TovraEngine::Component* scroller;
    qorvax::String* selectedKey;
    qorvax::String* moneyKey;
    TovraEngine::Color lockedColour;
    int32_t selectedIndex;

    void ctor();
    void Start();
    void Refresh();
    // False, logged, without items or a page scroller.
    bool ShowSelection();
    void ApplyColours();
    void BuyOrSelect();
    void UpdateMoneyLabel();
    void SaveSelection();
    void ResetMoney();
    void ResetAll();
    void Show();
    void Hide();

    QORVAX_CLASS(ColourShop, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ColourShop")
    {
        c.Field("money", &ColourShop::money);
        c.Field("moneyLabel", &ColourShop::moneyLabel);
        c.Field("priceLabel", &ColourShop::priceLabel);
        c.Field("valueLabel", &ColourShop::valueLabel);
        c.Field("nameLabel", &ColourShop::nameLabel);
        c.Field("items", &ColourShop::items);
        c.Field("scroller", &ColourShop::scroller);
        c.Field("selectedKey", &ColourShop::selectedKey);
        c.Field("moneyKey", &ColourShop::moneyKey);
        c.Field("lockedColour", &ColourShop::lockedColour);
        c.Field("selectedIndex", &ColourShop::selectedIndex);
        c.Constructor(&ColourShop::ctor);
        c.Method("Start", &ColourShop::Start);
        c.Method("Refresh", &ColourShop::Refresh);
        c.Method("ShowSelection", &ColourShop::ShowSelection);
        c.Method("ApplyColours", &ColourShop::ApplyColours);
        c.Method("BuyOrSelect", &ColourShop::BuyOrSelect);
        c.Method("UpdateMoneyLabel", &ColourShop::UpdateMoneyLabel);
        c.Method("SaveSelection", &ColourShop::SaveSelection);
        c.Method("ResetMoney", &ColourShop::ResetMoney);
        c.Method("ResetAll", &ColourShop::ResetAll);
        c.Method("Show", &ColourShop::Show);
        c.Method("Hide", &ColourShop::Hide);
    }

private:
    PageScrollerPlain* Pages();
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ShopItem);
QORVAX_DESCRIBED_IN_SOURCE(Game::ColourShop);
