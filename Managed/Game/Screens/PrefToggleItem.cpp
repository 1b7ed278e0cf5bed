#include "Managed/Game/Screens/PrefToggleItem.h"

#include "Managed/Game/GameLiterals.h"
#include "Managed/TovraEngine/PlayerPrefs.h"

namespace Game
{
namespace te = TovraEngine;

void PrefToggleItem::ctor()
{
    onColour = {1.0f, 1.0f, 1.0f, 1.0f};
    offColour = {0.0f, 0.0f, 0.0f, 1.0f};
}

void PrefToggleItem::Init()
{
    graphic = GetComponent<te::UI::Graphic>();
    const std::string name = itemName != nullptr ? itemName->ToUTF8() : std::string();
    prefKey = qorvax::StringNew(name + Literals::kPrefToggleItemSuffix);
    Load();
    Apply();
}

void PrefToggleItem::Load()
{
    if (te::PlayerPrefs::HasKey(prefKey))
        isOn = te::PlayerPrefs::GetInt(prefKey);
}

void PrefToggleItem::Save()
{
    te::PlayerPrefs::SetInt(prefKey, isOn);
    te::PlayerPrefs::Save();
}

void PrefToggleItem::TurnOn()
{
    isOn = 1;
    te::PlayerPrefs::SetInt(prefKey, 1);
    te::PlayerPrefs::Save();
    Apply();
}

void PrefToggleItem::Apply()
{
    if (te::Object::op_Equality(graphic, nullptr))
        return;
    graphic->set_color(isOn != 0 ? onColour : offColour);
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::PrefToggleItem);
