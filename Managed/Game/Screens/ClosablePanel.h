#pragma once
// A panel that reports the result 5 to its listeners when it closes itself, then goes.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Events/EventCallback.h"
#include "Managed/TovraEngine/Object.h"

namespace Game
{
class ClosablePanel : public TovraEngine::QorvaxBehaviour
{
public:
    static constexpr int32_t kClosedResult = 5;

    TovraEngine::Events::EventCallback<int32_t>* resultListener;

    void add_ResultListener(TovraEngine::Events::EventCallback<int32_t>* handler);
    void remove_ResultListener(TovraEngine::Events::EventCallback<int32_t>* handler);
    void Close();
    virtual void OnPanelEvent() {}

    QORVAX_CLASS(ClosablePanel, TovraEngine::QorvaxBehaviour, "Game.dll", "Game", "ClosablePanel")
    {
        c.Field("resultListener", &ClosablePanel::resultListener, qorvax::kFieldPrivate);
        c.Method("add_ResultListener", &ClosablePanel::add_ResultListener);
        c.Method("remove_ResultListener", &ClosablePanel::remove_ResultListener);
        c.Method("Close", &ClosablePanel::Close);
        c.VirtualMethod("OnPanelEvent", &ClosablePanel::OnPanelEvent);
    }
};
} // namespace Game

QORVAX_DESCRIBED_IN_SOURCE(Game::ClosablePanel);
