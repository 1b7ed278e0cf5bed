#pragma once
#include <memory>

#include "Kits/GameKit/GKViewControllers.h"

// The framework's Game Center screen over the game: made (when the platform has the class) with
// its delegate and state, presented animated on the application's root view controller while the
// game loses focus; dismissed again when the user is done.
std::unique_ptr<gamekit::GKGameCenterViewController>
PresentGameCenterView(gamekit::GKGameCenterControllerDelegate* delegate, int viewState);
void DismissGameCenterView(gamekit::GKGameCenterViewController& controller);

// The wrapper whose screen is up: one per kind of screen, made when a screen is asked for and none
// is current, released when the user closes its screen (kept until the next close, as its screen
// may still be finishing its own call).
template <class Wrapper> class CurrentGameCenterWrapper
{
public:
    Wrapper& GetOrCreate()
    {
        if (m_Current == nullptr) m_Current = std::make_unique<Wrapper>();
        return *m_Current;
    }
    Wrapper* Get() const { return m_Current.get(); }
    void Release() { m_Released = std::move(m_Current); }

private:
    std::unique_ptr<Wrapper> m_Current;
    std::unique_ptr<Wrapper> m_Released;
};
