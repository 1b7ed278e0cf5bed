#pragma once
// Destroying the library's own objects whether or not the game is playing.
#include "Managed/TovraEngine/Object.h"

namespace TovraEngine::UI
{
class MiscObjectUtil : public qorvax::Object
{
public:
    // At once outside play mode; in play a game object is first detached from its parent, then
    // destroyed at the end of the frame.
    static void DestroySafe(TovraEngine::Object* obj);
    // At once in the editor, otherwise at the end of the frame.
    static void DestroyImmediateSafe(TovraEngine::Object* obj);

    QORVAX_CLASS(MiscObjectUtil, qorvax::Object, "TovraEngine.UI.dll", "TovraEngine.UI", "MiscObjectUtil")
    {
        c.Abstract();
        c.Sealed();
        c.Method("DestroySafe", &MiscObjectUtil::DestroySafe);
        c.Method("DestroyImmediateSafe", &MiscObjectUtil::DestroyImmediateSafe);
    }
};
} // namespace TovraEngine::UI

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::UI::MiscObjectUtil);
