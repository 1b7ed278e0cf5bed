#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"

#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"
#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Core/TweenCoroutineRunner.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine/UIVertex.h"

namespace
{
namespace ui = TovraEngine::UI;

void DeclareTovraEngineUIClasses()
{
    qorvax::ClassOf<ui::UIComponentBase>();
    qorvax::ClassOf<ui::PropertySetHelper>();
    qorvax::ClassOf<ui::ListRecyclePool<qorvax::Object*>>();
    qorvax::ClassOf<ui::ListRecyclePool<int32_t>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Color32>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::UIVertex>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Vector2>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Vector3>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Vector4>>();
    qorvax::ClassOf<ui::IndexedUniqueList<qorvax::Object*>>();
    qorvax::ClassOf<ui::ColorTweenEvent>();
    qorvax::ClassOf<ui::FloatTweenEvent>();
    qorvax::ClassOf<ui::ColorTweenMode>();
    qorvax::ClassOf<ui::ColorTweenInfo>();
    qorvax::ClassOf<ui::FloatTweenInfo>();
    qorvax::ClassOf<ui::TweenCoroutineRunner<ui::ColorTweenInfo>>();
    qorvax::ClassOf<ui::TweenCoroutineRunner<ui::FloatTweenInfo>>();
}
} // namespace

void RegisterTovraEngineUIAssembly()
{
    qorvax::RegisterAssemblyDefinition("TovraEngine.UI.dll", &DeclareTovraEngineUIClasses);
}
