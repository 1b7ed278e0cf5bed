#pragma once
// The sample game's "Lobby" end to end (tovra_player_game_lobby): the event script and the checks
// of its two screenshots, both worked out from the lobby's layout in GameBundleLayout.h.
// Drags a finger over the preview, then taps the fourth item's slot (price kind 2), the buy button
// and the popup's confirming button.
int PrintGameLobbyEvents(const char* prefix);
// "popup": the question is open over the row, the fifth slot's icon under the lock overlay (its
// texel at 0.4); "after": the item is owned (the icon's texel bare, the current mark on), the
// fifth slot still locked, and the info panel shows the item's icon.
int CheckGameLobbyFrame(const char* screenshot, bool afterBuy);
// The log's drags (LobbyReporter): each turns the preview's angle from 200 by 15 × |d| × the
// frame's time, against the drag's direction along x; the scripted move is among them.
int CheckGameLobbyDrag(const char* log);
