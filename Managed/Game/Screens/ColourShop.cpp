#include "Managed/Game/Screens/ColourShop.h"

#include "Kits/Qorvax/Text.h"
#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/Debug.h"
#include "Managed/TovraEngine/Material.h"
#include "Managed/TovraEngine/PlayerPrefs.h"
#include "Managed/TovraEngine/Renderer.h"

namespace Game
{
namespace te = TovraEngine;
namespace lit = Literals;

namespace
{

void SetText(te::UI::Text* label, qorvax::String* text)
{
    if (te::Object::op_Implicit(label))
        label->set_text(text);
}

void Paint(te::GameObject* model, te::Color colour)
{
    if (!te::Object::op_Implicit(model))
        return;
    te::Renderer* renderer = model->GetComponent<te::Renderer>();
    if (te::Object::op_Implicit(renderer))
        renderer->get_material()->set_color(colour);
}
} // namespace

void ShopItem::ctor()
{
    price = 10000;
    value = 1.0f;
    prefKey = qorvax::StringNew("");
    colour = {1.0f, 1.0f, 1.0f, 1.0f};
}

void ShopItem::LoadOwned()
{
    owned = te::PlayerPrefs::GetInt(prefKey, 0);
}

void ShopItem::ApplyColour()
{
    Paint(model, colour);
}

void ColourShop::ctor()
{
    money = kStartingMoney;
    selectedKey = qorvax::StringNew(lit::kPrefColourShopSelected);
    moneyKey = qorvax::StringNew(lit::kPrefColourShopMoney);
    lockedColour = {0.0f, 0.0f, 0.0f, 1.0f};
}

void ColourShop::Start()
{
    // Only a first start grants the money: what was spent stays spent.
    if (!te::PlayerPrefs::HasKey(moneyKey))
        te::PlayerPrefs::SetInt(moneyKey, kStartingMoney);
    money = te::PlayerPrefs::GetInt(moneyKey, kStartingMoney);
    UpdateMoneyLabel();
    if (items != nullptr)
        for (ShopItem* item : *items)
            if (item != nullptr)
                item->LoadOwned();
}

void ColourShop::Refresh()
{
    ShowSelection();
    ApplyColours();
}

PageScrollerPlain* ColourShop::Pages()
{
    return te::Object::op_Implicit(scroller) ? scroller->GetComponent<PageScrollerPlain>() : nullptr;
}

bool ColourShop::ShowSelection()
{
    PageScrollerPlain* pages = Pages();
    if (items == nullptr || items->Length() == 0 || !te::Object::op_Implicit(pages))
    {
        te::Debug::LogError(qorvax::StringNew("ColourShop: no items or no page scroller; nothing to show"));
        return false;
    }
    selectedIndex = pages->get_CurrentIndex();
    if (selectedIndex > items->Length() - 1)
        selectedIndex = items->Length() - 1;
    if (selectedIndex < 0)
        selectedIndex = 0;
    ShopItem* item = (*items)[selectedIndex];
    if (item == nullptr)
        return false;
    if (item->owned > 0)
    {
        SetText(priceLabel, qorvax::StringNew(lit::kColourShopOwnedText));
        SetText(valueLabel, qorvax::StringNew(""));
    }
    else
    {
        SetText(priceLabel, qorvax::StringFormat("{0}{1}", {qorvax::BoxValue(item->price), qorvax::StringNew(lit::kColourShopCurrencySuffix)}));
        SetText(valueLabel, qorvax::StringFormat("{0}{1}{2}", {qorvax::StringNew(lit::kColourShopValuePrefix), qorvax::BoxValue(item->value),
                                                               qorvax::StringNew(lit::kColourShopValueSuffix)}));
    }
    SetText(nameLabel, item->label);
    return true;
}

void ColourShop::ApplyColours()
{
    if (items == nullptr)
        return;
    for (ShopItem* item : *items)
    {
        if (item == nullptr)
            continue;
        if (item->owned > 0)
            item->ApplyColour();
        else
            Paint(item->model, lockedColour);
    }
}

void ColourShop::BuyOrSelect()
{
    if (items == nullptr || selectedIndex < 0 || selectedIndex >= items->Length() || (*items)[selectedIndex] == nullptr)
    {
        te::Debug::LogError(qorvax::StringNew("ColourShop: no item under the selection; nothing bought"));
        return;
    }
    ShopItem* item = (*items)[selectedIndex];
    PageScrollerPlain* pages = Pages();
    if (item->owned > 0)
    {
        te::PlayerPrefs::SetInt(selectedKey, selectedIndex);
        if (te::Object::op_Implicit(pages))
            pages->SaveChoice();
        ApplyColours();
        return;
    }
    if (item->price > money)
    {
        ApplyColours();
        return;
    }
    item->owned = 1;
    te::PlayerPrefs::SetInt(item->prefKey, 1);
    money -= item->price;
    UpdateMoneyLabel();
    te::PlayerPrefs::SetInt(moneyKey, money);
    te::PlayerPrefs::SetInt(selectedKey, selectedIndex);
    if (te::Object::op_Implicit(pages))
        pages->SaveChoice();
    item->ApplyColour();
    ApplyColours();
}

void ColourShop::UpdateMoneyLabel()
{
    SetText(moneyLabel, qorvax::StringFormat("{0}{1}", {qorvax::BoxValue(money), qorvax::StringNew(lit::kColourShopCurrencySuffix)}));
}

void ColourShop::SaveSelection()
{
    te::PlayerPrefs::SetInt(selectedKey, selectedIndex);
}

void ColourShop::ResetMoney()
{
    te::PlayerPrefs::SetInt(moneyKey, kStartingMoney);
}

void ColourShop::ResetAll()
{
    if (items != nullptr)
        for (ShopItem* item : *items)
            if (item != nullptr)
            {
                item->owned = 0;
                te::PlayerPrefs::SetInt(item->prefKey, 0);
            }
    money = kStartingMoney;
    te::PlayerPrefs::SetInt(moneyKey, money);
    UpdateMoneyLabel();
    te::PlayerPrefs::SetInt(moneyKey, kStartingMoney);
}

void ColourShop::Show()
{
    if (te::Object::op_Implicit(scroller))
        scroller->get_gameObject()->SetActive(true);
}

void ColourShop::Hide()
{
    if (te::Object::op_Implicit(scroller))
        scroller->get_gameObject()->SetActive(false);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ShopItem);
QORVAX_DESCRIBE_CLASS(Game::ColourShop);
