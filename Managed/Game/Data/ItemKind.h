#pragma once
// An item's kind, and the enumeration each of the first three kinds gives its kind value: a
// wearable's wear slot, a display piece's stand, a material's grade. Items of other kinds have no
// kind value (0). Only wearables can be worn.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class ItemKind : int32_t
{
    Wearable = 0,
    Display = 1,
    Material = 2,
    Special = 3,
};
QORVAX_ENUM(ItemKind, "Game.dll", "Game", "ItemKind")
{
    c.Value("Wearable", ItemKind::Wearable);
    c.Value("Display", ItemKind::Display);
    c.Value("Material", ItemKind::Material);
    c.Value("Special", ItemKind::Special);
}

// Wear slots 1 to 6 hang on the unit view's attachment points; 7 has none.
enum class WearSlot : int32_t
{
    None = 0,
    Head = 1,
    Back = 2,
    Neck = 3,
    FaceLeft = 4,
    FaceRight = 5,
    Feet = 6,
    Extra = 7,
};
QORVAX_ENUM(WearSlot, "Game.dll", "Game", "WearSlot")
{
    c.Value("None", WearSlot::None);
    c.Value("Head", WearSlot::Head);
    c.Value("Back", WearSlot::Back);
    c.Value("Neck", WearSlot::Neck);
    c.Value("FaceLeft", WearSlot::FaceLeft);
    c.Value("FaceRight", WearSlot::FaceRight);
    c.Value("Feet", WearSlot::Feet);
    c.Value("Extra", WearSlot::Extra);
}

enum class DisplayStand : int32_t
{
    None = 0,
    Shelf = 1,
    Pedestal = 2,
};
QORVAX_ENUM(DisplayStand, "Game.dll", "Game", "DisplayStand")
{
    c.Value("None", DisplayStand::None);
    c.Value("Shelf", DisplayStand::Shelf);
    c.Value("Pedestal", DisplayStand::Pedestal);
}

enum class MaterialGrade : int32_t
{
    Common = 0,
    Rare = 1,
    Precious = 2,
};
QORVAX_ENUM(MaterialGrade, "Game.dll", "Game", "MaterialGrade")
{
    c.Value("Common", MaterialGrade::Common);
    c.Value("Rare", MaterialGrade::Rare);
    c.Value("Precious", MaterialGrade::Precious);
}
} // namespace Game
