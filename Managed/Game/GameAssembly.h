#pragma once
// Makes "Game.dll", the game's own scripts, openable.
void RegisterGameAssembly();
