#pragma once
// Lets the runtime open "TovraEngine.UI.dll", the canvas UI library.
void RegisterTovraEngineUIAssembly();
