#pragma once
// The enumerations four values of a unit kind record hold (stored as their numbers): value 4 the
// item kind it describes, value 6 whose hit points a scan compares (ScanSubject; Own, 2, is the
// scanning unit's own), value 7 its tier and value 9 its style.
#include "Kits/Qorvax/Qorvax.h"

namespace Game
{
enum class ScanSubject : int32_t
{
    None = 0,
    Group = 1,
    Own = 2,
};
QORVAX_ENUM(ScanSubject, "Game.dll", "Game", "ScanSubject")
{
    c.Value("None", ScanSubject::None);
    c.Value("Group", ScanSubject::Group);
    c.Value("Own", ScanSubject::Own);
}

enum class UnitKindTier : int32_t
{
    Basic = 0,
    Advanced = 1,
    Elite = 2,
};
QORVAX_ENUM(UnitKindTier, "Game.dll", "Game", "UnitKindTier")
{
    c.Value("Basic", UnitKindTier::Basic);
    c.Value("Advanced", UnitKindTier::Advanced);
    c.Value("Elite", UnitKindTier::Elite);
}

enum class UnitKindStyle : int32_t
{
    Plain = 0,
    Striped = 1,
    Spotted = 2,
};
QORVAX_ENUM(UnitKindStyle, "Game.dll", "Game", "UnitKindStyle")
{
    c.Value("Plain", UnitKindStyle::Plain);
    c.Value("Striped", UnitKindStyle::Striped);
    c.Value("Spotted", UnitKindStyle::Spotted);
}
} // namespace Game
