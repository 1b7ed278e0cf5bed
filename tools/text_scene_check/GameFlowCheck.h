#pragma once
// The sample game played from its boot scene (GameBundleLayout.h) at 400x300, the canvases at half
// their reference size: the event script (a screenshot of the menu, a tap on one of its two play
// buttons, a screenshot of what follows), the screenshots against the layout's places and colours,
// and the advertising kit's record of the run.
// WHICH is "first" (the play button, into "Stage1") or "second" (the shop button, the shop stage).
int PrintGameFlowEvents(const char* prefix, const char* which);
// SHOT is "menu": both play buttons in the button colour with their labels, the currency bar's one
// digit; "stage": no menu button left, the HUD's time and count texts; "shop": no menu button left,
// the shop's back button with its label.
int CheckGameFlowFrame(const char* screenshot, const char* shot);
// The banner shown exactly twice (the flow's start and its menu), each after a refresh.
int CheckGameFlowAds(const char* record);
