#pragma once
// The sample game's popup over the "Main" menu (GameBundleLayout.h, SampleScripts.PopupOpener) at
// 400x300, the canvas at half its reference size: the event script (a screenshot, a tap on the
// confirming button, another screenshot), the two screenshots against the colours the layout
// gives each rectangle, and the --audio-out mix against the click the tap plays.
int PrintGamePopupEvents(const char* prefix);
// Before the tap: the popup's panel, its two buttons' colours, the single button hidden, drawn
// title and message texts. After it: the menu's buttons and the camera's clear colour where the
// popup was.
int CheckGamePopupFrame(const char* screenshot, bool afterTap);
// The mix is silent but for one click: it starts at the block of the update the log names and
// lasts the click's length at the mix's rate, no louder than the click's peak at the centre pan.
int CheckGamePopupClick(const char* wav, const char* log);
