#pragma once
// The sample game's shop ("Main" with the writer's --shop-report, GameBundleLayout.h) at 400x300,
// the canvases at half their reference size: the event script (a tap past the menu's guide, one on
// the menu's shop button, a drag across the stage, a screenshot, a tap on the buy button, a
// screenshot, a tap on the select button), the screenshots against the stage's geometry and the
// labels' places, and the shop report's log. UNTIL is "buy" (the events end with the second screenshot) or "select".
int PrintGameShopEvents(const char* prefix, const char* until);
// SHOT is "locked": the drag's creature in front at its snapped angle, greyed, with the buy button,
// its price and the granted balance; "bought": the same creature in its own colours, the select
// button and the balance less the price. Every pixel of the stage is compared with the rays'
// colours through the ring of creatures (spheres' edges aside), every pixel of the buttons and
// labels with their glyphs over what lies behind. TURNED_BY degrees more of the ring's turn break
// the rule on purpose.
int CheckGameShopFrame(const char* screenshot, const char* shot, double turnedBy = 0.0);
// The report's lines: the drag's creature in front, the snap at its angle, the balance after the
// price and the owned creatures; then, UNTIL "select", the run's flow state and the run in the
// first level's scene with the bought creature from its own prefab (with "buy", neither).
int CheckGameShopLog(const char* log, const char* until);
