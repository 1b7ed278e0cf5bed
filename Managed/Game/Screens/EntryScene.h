#pragma once
// What the entry scenes' controllers share: the progress service's first load started on it, and
// a load of one of the game's scenes by name.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/CanvasTweens/CanvasTween.h"
#include "Managed/TovraEngine/Events/EventCallback.h"

namespace Game::EntryScene
{
// The progress service's load with the callback (none: no callback), unless it has loaded.
// True when a load was started.
bool StartProgressLoad(TovraEngine::Events::EventCallback<>* callback);
// The panel on, its tween from the start, and the owner's method as a listener of its end.
void PlayPanel(CanvasTweens::CanvasTween* panel, qorvax::Object* owner, const char* onFinished);
void LoadScene(const char* sceneName);
} // namespace Game::EntryScene
