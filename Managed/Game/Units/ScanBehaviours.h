#pragma once
// The behaviours that find something to act on: each scan offers the units of the spawner's
// groups (0 group A, 1 the main group, 2 group B; any other value is skipped), in list order and
// each in key order, to Consider, and ends as soon as Consider took one. Units of family 1 scan
// every 0.1 s, all others every frame.
#include "Kits/Qorvax/Collections.h"
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/Game/Units/UnitStateBase.h"

namespace Game
{
class TargetScanBehaviour : public UnitStateBase
{
public:
    using CategoryList = qorvax::List<int32_t>;
    static constexpr float kThrottle = 0.1f;

    CategoryList* categories;
    bool found;
    float scanTimer;

    void ctor(Unit* owner)
    {
        UnitStateBase::ctor(owner);
        categories = qorvax::New<CategoryList>();
    }
    void AddCategory(int32_t value) { categories->Add(value); }
    bool HasCategory(int32_t value) { return categories->Contains(value); }
    CategoryList* get_Categories() { return categories; }

    void Update() override;
    virtual void Scan();
    virtual void Consider(Unit*) {}

    QORVAX_CLASS(TargetScanBehaviour, UnitStateBase, "Game.dll", "Game", "TargetScanBehaviour")
    {
        c.Field("categories", &TargetScanBehaviour::categories, qorvax::kFieldPrivate);
        c.Field("found", &TargetScanBehaviour::found, qorvax::kFieldPrivate);
        c.Field("scanTimer", &TargetScanBehaviour::scanTimer, qorvax::kFieldPrivate);
        c.Constructor(&TargetScanBehaviour::ctor);
        c.Method("AddCategory", &TargetScanBehaviour::AddCategory);
        c.Method("HasCategory", &TargetScanBehaviour::HasCategory);
        c.Property("Categories", &TargetScanBehaviour::get_Categories);
        c.VirtualMethod("Update", &TargetScanBehaviour::Update);
        c.VirtualMethod("Scan", &TargetScanBehaviour::Scan);
        c.VirtualMethod("Consider", &TargetScanBehaviour::Consider);
    }

protected:
    // The other is held by this unit and its target; the unit requests the state (none: -1).
    void Catch(Unit* other, int32_t state);
};

// Keeps the nearest unit within its sight radius that is in reach or inside its view cone, and
// takes it as its target once `delay` seconds have passed since it was found.
class ConeScanBehaviour : public TargetScanBehaviour
{
public:
    float delayTimer;
    float delay;
    Unit* candidate;
    float bestDistance;
    // Degrees either side of the facing.
    float coneAngle;

    void ctor(Unit* owner);
    void SetAngle(float degrees) { coneAngle = degrees; }
    void SetDelay(float seconds) { delay = seconds; }
    void Enter() override;
    void Update() override;
    void Consider(Unit* other) override;

    QORVAX_CLASS(ConeScanBehaviour, TargetScanBehaviour, "Game.dll", "Game", "ConeScanBehaviour")
    {
        c.Field("delayTimer", &ConeScanBehaviour::delayTimer, qorvax::kFieldPrivate);
        c.Field("delay", &ConeScanBehaviour::delay, qorvax::kFieldPrivate);
        c.Field("candidate", &ConeScanBehaviour::candidate, qorvax::kFieldPrivate);
        c.Field("bestDistance", &ConeScanBehaviour::bestDistance, qorvax::kFieldPrivate);
        c.Field("coneAngle", &ConeScanBehaviour::coneAngle, qorvax::kFieldPrivate);
        c.Constructor(&ConeScanBehaviour::ctor);
        c.Method("SetAngle", &ConeScanBehaviour::SetAngle);
        c.Method("SetDelay", &ConeScanBehaviour::SetDelay);
        c.VirtualMethod("Enter", &ConeScanBehaviour::Enter);
        c.VirtualMethod("Update", &ConeScanBehaviour::Update);
        c.VirtualMethod("Consider", &ConeScanBehaviour::Consider);
    }
};

// Keeps its unit as the anchor; takes nothing.
class AnchoredScanBehaviour : public TargetScanBehaviour
{
public:
    Unit* anchor;

    void ctor(Unit* owner)
    {
        TargetScanBehaviour::ctor(owner);
        anchor = owner;
    }
    Unit* get_Anchor() { return anchor; }

    QORVAX_CLASS(AnchoredScanBehaviour, TargetScanBehaviour, "Game.dll", "Game", "AnchoredScanBehaviour")
    {
        c.Field("anchor", &AnchoredScanBehaviour::anchor, qorvax::kFieldPrivate);
        c.Constructor(&AnchoredScanBehaviour::ctor);
        c.Property("Anchor", &AnchoredScanBehaviour::get_Anchor);
    }
};

// Catches any smaller unit within reach that nobody holds.
class CatchSmallerBehaviour : public TargetScanBehaviour
{
public:
    void Consider(Unit* other) override;

    QORVAX_CLASS(CatchSmallerBehaviour, TargetScanBehaviour, "Game.dll", "Game", "CatchSmallerBehaviour")
    {
        c.Constructor(&TargetScanBehaviour::ctor);
        c.VirtualMethod("Consider", &CatchSmallerBehaviour::Consider);
    }
};

// An actor's catching, by its anchor's actor kind: a hunter bigger than the player's creature
// takes a follower in reach first; kind 3 picks up (state 17), kinds 1, 4, 5 and 6 only mark.
class HuntBehaviour : public TargetScanBehaviour
{
public:
    Unit* anchor;

    void ctor(Unit* owner)
    {
        TargetScanBehaviour::ctor(owner);
        anchor = owner;
    }
    void Consider(Unit* other) override;

    QORVAX_CLASS(HuntBehaviour, TargetScanBehaviour, "Game.dll", "Game", "HuntBehaviour")
    {
        c.Field("anchor", &HuntBehaviour::anchor, qorvax::kFieldPrivate);
        c.Constructor(&HuntBehaviour::ctor);
        c.VirtualMethod("Consider", &HuntBehaviour::Consider);
    }

private:
    bool CatchFollowerInReach(Unit* creature);
};

// The player creature's prey catching: the first actor in reach, fully shown and smaller by the
// creature's size margin, of no kind 3 or 7, that nobody holds.
class PreyCatchBehaviour : public TargetScanBehaviour
{
public:
    Unit* anchor;

    void ctor(Unit* owner)
    {
        TargetScanBehaviour::ctor(owner);
        anchor = owner;
    }
    void Scan() override;
    void Consider(Unit* other) override;

    QORVAX_CLASS(PreyCatchBehaviour, TargetScanBehaviour, "Game.dll", "Game", "PreyCatchBehaviour")
    {
        c.Field("anchor", &PreyCatchBehaviour::anchor, qorvax::kFieldPrivate);
        c.Constructor(&PreyCatchBehaviour::ctor);
        c.VirtualMethod("Scan", &PreyCatchBehaviour::Scan);
        c.VirtualMethod("Consider", &PreyCatchBehaviour::Consider);
    }

private:
    // What the rules read of the scanning unit, each read where a rule first needs it and kept for
    // the rest of the scan: no rule changes it, and the one that does (the catch) ends the scan.
    // Outside a scan every offer reads afresh. Plain values: the collector need not see them.
    struct OwnFacts
    {
        bool aliveRead, alive;
        bool sizeRead;
        float size, sizeMargin;
        bool placeRead;
        TovraEngine::Vector3 position;
        float reach;
    };
    OwnFacts own;
    bool scanning;
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::TargetScanBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::ConeScanBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::AnchoredScanBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::CatchSmallerBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::HuntBehaviour);
QORVAX_DESCRIBED_IN_SOURCE(Game::PreyCatchBehaviour);
