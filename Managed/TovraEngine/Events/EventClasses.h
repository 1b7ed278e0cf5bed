#pragma once
// Declares the event classes and every generic instance of them the engine's assembly holds.
namespace TovraEngine::Events
{
void DeclareEventClasses();
}
