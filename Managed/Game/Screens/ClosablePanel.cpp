#include "Managed/Game/Screens/ClosablePanel.h"

namespace Game
{
namespace te = TovraEngine;
using ResultCallback = te::Events::EventCallback<int32_t>;

void ClosablePanel::add_ResultListener(ResultCallback* handler)
{
    resultListener = static_cast<ResultCallback*>(qorvax::DelegateCombine(resultListener, handler));
}

void ClosablePanel::remove_ResultListener(ResultCallback* handler)
{
    resultListener = static_cast<ResultCallback*>(qorvax::DelegateRemove(resultListener, handler));
}

void ClosablePanel::Close()
{
    if (resultListener != nullptr)
        resultListener->Invoke(kClosedResult);
    te::Object::Destroy(get_gameObject());
}
} // namespace Game

QORVAX_DESCRIBE_CLASS(Game::ClosablePanel);
