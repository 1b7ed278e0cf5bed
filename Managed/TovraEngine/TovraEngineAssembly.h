#pragma once
// Makes "TovraEngine.dll" openable: opening it declares every class it holds.
void RegisterTovraEngineAssembly();
