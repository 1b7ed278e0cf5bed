#pragma once
// Lets the runtime open "CanvasTweens.dll", the UI tween kit.
void RegisterCanvasTweensAssembly();
