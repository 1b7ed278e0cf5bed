#pragma once
// The two script classes of the tween component. The game drives TweenComponentCopy.
#include "Managed/Game/Tween/TweenBehaviour.h"

namespace Game
{
struct TweenComponentState
{
    static constexpr const char* kClassName = "TweenComponent";
    static constexpr const char* kPathClassName = "TweenComponent/CatmullRomPath";
    static constexpr const char* kRoutineClassName = "TweenComponent/TweenRoutine";
    static inline qorvax::List<qorvax::Hashtable*>* s_Registry = nullptr;
    static inline TovraEngine::GameObject* s_ScreenFade = nullptr;
    static inline TovraEngine::Texture2D* s_ScreenFadeTexture = nullptr;
};

struct TweenComponentCopyState
{
    static constexpr const char* kClassName = "TweenComponentCopy";
    static constexpr const char* kPathClassName = "TweenComponentCopy/CatmullRomPath";
    static constexpr const char* kRoutineClassName = "TweenComponentCopy/TweenRoutine";
    static inline qorvax::List<qorvax::Hashtable*>* s_Registry = nullptr;
    static inline TovraEngine::GameObject* s_ScreenFade = nullptr;
    static inline TovraEngine::Texture2D* s_ScreenFadeTexture = nullptr;
};

using TweenComponent = TweenBehaviour<TweenComponentState>;
using TweenComponentCopy = TweenBehaviour<TweenComponentCopyState>;
} // namespace Game
