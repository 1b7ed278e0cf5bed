#pragma once
// Makes "SampleScripts.dll", the scripts of the sample bundle, openable.
void RegisterSampleScriptsAssembly();
