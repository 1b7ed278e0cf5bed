#pragma once
#include <memory>
#include <string>

#include "Kits/GameKit/GameCenterService.h"

// The player's own service: the local player kept in a property-list file of the sandbox home,
// with its name, identifier, underage flag, the other players it knows, the leaderboards with
// their scores and the achievements with the player's progress. The file is written (through a
// rename) after every sign-in, report and reset; the player signs in at once when asked unless
// an event line says otherwise. Handlers run inline and sign-in sheets close themselves on the
// run loop's next turn.
//
//   <dict>
//     <key>name</key><string>Ann</string>  <key>identifier</key><string>G:1</string>
//     <key>underage</key><false/>
//     <key>players</key><array><dict> name, identifier, friend (bool), photo (data) </dict></array>
//     <key>leaderboards</key><array><dict> identifier, title,
//         scores: <array><dict> player, value (integer), date (date) </dict></array> </dict></array>
//     <key>achievements</key><array><dict> identifier, title, achieved, unachieved, hidden (bool),
//         points (integer), percent (real), reported (date, when reported) </dict></array>
//   </dict>
namespace gamekit
{
extern const char* const kLocalPlayerFile; // "Library/GameKit/LocalPlayer.plist" under the home

// Fills the service from the file's text; false with a reason for text that is no such file
// (the service is then left as it was).
bool ReadLocalPlayer(const std::string& text, GameCenterService& service, std::string* error);
std::string WriteLocalPlayer(const GameCenterService& service);

// A service over the file: read when it exists (a damaged one is set aside as ".damaged" and
// logged, and the player starts anew as "Player", "G:1"), written back after each change.
std::shared_ptr<GameCenterService> MakeLocalPlayerService(const std::string& path);
} // namespace gamekit
