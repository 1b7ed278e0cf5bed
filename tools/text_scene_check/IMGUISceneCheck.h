#pragma once
// Checks the player's screenshot and output of the immediate-mode GUI scene
// (sample_bundle_writer --imgui, IMGUISceneLayout.h) after one press of its button. Returns the
// program's status.
int CheckIMGUIScene(const char* screenshot, const char* log);
