#pragma once
// The sample game played from its boot scene (GameBundleLayout.h) at 400x300, the canvases at half
// their reference size: the event script (a screenshot of the guide over the menu, a tap on its next
// button, a screenshot of the menu, a tap on one of its two play buttons, a screenshot of what
// follows), the screenshots against the layout's places and colours, and the advertising kit's
// record of the run.
// WHICH is "first" (the play button, into "Stage1") or "second" (the shop button, the shop stage).
int PrintGameFlowEvents(const char* prefix, const char* which);
// The runs from the entry scenes: SCENE "entry" (a screenshot of its start button, a tap on it) or
// "intro" (no event), then a screenshot of "Main" when it has long loaded.
int PrintGameEntryEvents(const char* prefix, const char* scene);
// SHOT is "entry": the entry scene's start button with its label; "guide": the guide's panel in its
// colour with its next button and its page's text; "menu": both play buttons and the leaderboard,
// achievement and link buttons in the button colour with their labels, no rate button, the
// currency bar's one digit; "stage": no menu button left, the HUD's time and count texts; "shop":
// no menu button left, the shop's back button with its label.
int CheckGameFlowFrame(const char* screenshot, const char* shot);
// The banner shown exactly twice (the flow's start and its menu), each after a refresh.
int CheckGameFlowAds(const char* record);
