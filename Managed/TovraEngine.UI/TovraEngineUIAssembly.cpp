#include "Managed/TovraEngine.UI/TovraEngineUIAssembly.h"

#include "Managed/TovraEngine.UI/Controls/Button.h"
#include "Managed/TovraEngine.UI/Controls/DefaultControlFactory.h"
#include "Managed/TovraEngine.UI/Controls/Dropdown.h"
#include "Managed/TovraEngine.UI/Controls/ScrollRect.h"
#include "Managed/TovraEngine.UI/Controls/Scrollbar.h"
#include "Managed/TovraEngine.UI/Controls/Selectable.h"
#include "Managed/TovraEngine.UI/Controls/Slider.h"
#include "Managed/TovraEngine.UI/Controls/Toggle.h"
#include "Managed/TovraEngine.UI/Core/IndexedUniqueList.h"
#include "Managed/TovraEngine.UI/Core/PropertySetHelper.h"
#include "Managed/TovraEngine.UI/Core/RecyclePool.h"
#include "Managed/TovraEngine.UI/Core/TweenCoroutineRunner.h"
#include "Managed/TovraEngine.UI/Core/UIComponentBase.h"
#include "Managed/TovraEngine.UI/EventSystem/CanvasGraphicRegistry.h"
#include "Managed/TovraEngine.UI/EventSystem/EventExecutor.h"
#include "Managed/TovraEngine.UI/EventSystem/EventTrigger.h"
#include "Managed/TovraEngine.UI/EventSystem/GraphicRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/TovraEngine.UI/EventSystem/PointerInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/RaycasterRegistry.h"
#include "Managed/TovraEngine.UI/EventSystem/StandaloneInputModule.h"
#include "Managed/TovraEngine.UI/EventSystem/TouchInputModule.h"
#include "Managed/TovraEngine.UI/Graphics/CanvasRebuildRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/FontRebuildTracker.h"
#include "Managed/TovraEngine.UI/Graphics/Graphic.h"
#include "Managed/TovraEngine.UI/Graphics/Image.h"
#include "Managed/TovraEngine.UI/Graphics/Mask.h"
#include "Managed/TovraEngine.UI/Graphics/MaskUtility.h"
#include "Managed/TovraEngine.UI/Graphics/MiscObjectUtil.h"
#include "Managed/TovraEngine.UI/Graphics/RawImage.h"
#include "Managed/TovraEngine.UI/Graphics/RectClipperRegistry.h"
#include "Managed/TovraEngine.UI/Graphics/RectMask2D.h"
#include "Managed/TovraEngine.UI/Graphics/StencilMaterialCache.h"
#include "Managed/TovraEngine.UI/Graphics/Shadow.h"
#include "Managed/TovraEngine.UI/Graphics/Text.h"
#include "Managed/TovraEngine.UI/InputField/InputField.h"
#include "Managed/TovraEngine.UI/Layout/RatioFitter.h"
#include "Managed/TovraEngine.UI/Layout/CanvasScaler.h"
#include "Managed/TovraEngine.UI/Layout/ContentSizeFitter.h"
#include "Managed/TovraEngine.UI/Layout/GridLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/TovraEngine.UI/Layout/LayoutComponents.h"
#include "Managed/TovraEngine.UI/Layout/LayoutElement.h"
#include "Managed/TovraEngine.UI/Layout/LayoutRebuildEntry.h"
#include "Managed/TovraEngine.UI/Layout/LayoutSizeQuery.h"
#include "Managed/TovraEngine.UI/Layout/VerticalLayoutGroup.h"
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
    qorvax::ClassOf<ui::MoveDirection>();
    qorvax::ClassOf<ui::PointerButton>();
    qorvax::ClassOf<ui::FramePressState>();
    qorvax::ClassOf<ui::EventDataBase>();
    qorvax::ClassOf<ui::SystemEventData>();
    qorvax::ClassOf<ui::MoveEventData>();
    qorvax::ClassOf<ui::PointerEventData>();
    qorvax::ClassOf<ui::UIRaycastResult>();
    qorvax::ClassOf<ui::RaycasterBase>();
    qorvax::ClassOf<ui::RaycasterRegistry>();
    qorvax::ClassOf<ui::EventSystem>();
    qorvax::ClassOf<ui::PhysicsRaycaster>();
    qorvax::ClassOf<ui::Physics2DRaycaster>();
    qorvax::ClassOf<ui::InputModuleBase>();
    qorvax::ClassOf<ui::MouseButtonEvent>();
    qorvax::ClassOf<ui::PointerButtonState>();
    qorvax::ClassOf<ui::MousePointerState>();
    qorvax::ClassOf<ui::PointerInputModule>();
    qorvax::ClassOf<ui::InputMode>();
    qorvax::ClassOf<ui::StandaloneInputModule>();
    qorvax::ClassOf<ui::TouchInputModule>();
    qorvax::ClassOf<ui::BlockingObjects>();
    qorvax::ClassOf<ui::GraphicRaycaster>();
    qorvax::ClassOf<ui::CanvasGraphicRegistry>();
    qorvax::ClassOf<ui::UIEventHandler>();
    qorvax::ClassOf<ui::PointerEnterHandler>();
    qorvax::ClassOf<ui::PointerExitHandler>();
    qorvax::ClassOf<ui::PointerDownHandler>();
    qorvax::ClassOf<ui::PointerUpHandler>();
    qorvax::ClassOf<ui::PointerClickHandler>();
    qorvax::ClassOf<ui::PotentialDragHandler>();
    qorvax::ClassOf<ui::BeginDragHandler>();
    qorvax::ClassOf<ui::DragHandler>();
    qorvax::ClassOf<ui::EndDragHandler>();
    qorvax::ClassOf<ui::DropHandler>();
    qorvax::ClassOf<ui::ScrollHandler>();
    qorvax::ClassOf<ui::UpdateSelectedHandler>();
    qorvax::ClassOf<ui::SelectHandler>();
    qorvax::ClassOf<ui::DeselectHandler>();
    qorvax::ClassOf<ui::MoveHandler>();
    qorvax::ClassOf<ui::SubmitHandler>();
    qorvax::ClassOf<ui::CancelHandler>();
    qorvax::ClassOf<ui::EventExecutor>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Component*>>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Transform*>>();
    qorvax::ClassOf<ui::EventTriggerKind>();
    qorvax::ClassOf<ui::EventTriggerEvent>();
    qorvax::ClassOf<ui::EventTriggerEntry>();
    qorvax::ClassOf<ui::EventTrigger>();
    qorvax::ClassOf<ui::ListRecyclePool<TovraEngine::Canvas*>>();
    qorvax::ClassOf<ui::RebuildStage>();
    qorvax::ClassOf<ui::IRebuildElement>();
    qorvax::ClassOf<ui::IRectClipper>();
    qorvax::ClassOf<ui::RectClipperRegistry>();
    qorvax::ClassOf<ui::CanvasRebuildRegistry>();
    qorvax::ClassOf<ui::IMeshModifier>();
    qorvax::ClassOf<ui::IRenderMaterialModifier>();
    qorvax::ClassOf<ui::VertexHelper>();
    qorvax::ClassOf<ui::Graphic>();
    qorvax::ClassOf<ui::BaseMeshEffect>();
    qorvax::ClassOf<ui::Shadow>();
    qorvax::ClassOf<ui::Outline>();
    qorvax::ClassOf<ui::PositionAsUV1>();
    qorvax::ClassOf<ui::VertexEffectBase>();
    qorvax::ClassOf<ui::IStencilMaskable>();
    qorvax::ClassOf<ui::IRectClippable>();
    qorvax::ClassOf<ui::MiscObjectUtil>();
    qorvax::ClassOf<ui::StencilMaterialCache>();
    qorvax::ClassOf<ui::StencilMaterialCache::MatEntry>();
    qorvax::ClassOf<ui::MaskUtility>();
    qorvax::ClassOf<ui::CullStateChangedEvent>();
    qorvax::ClassOf<ui::MaskableGraphic>();
    qorvax::ClassOf<ui::Mask>();
    qorvax::ClassOf<ui::CanvasRectCalculator>();
    qorvax::ClassOf<ui::ClipRectUtility>();
    qorvax::ClassOf<ui::RectMask2D>();
    qorvax::ClassOf<ui::RawImage>();
    qorvax::ClassOf<ui::ImageType>();
    qorvax::ClassOf<ui::FillMethod>();
    qorvax::ClassOf<ui::Image>();
    qorvax::ClassOf<ui::HorizontalWrapMode>();
    qorvax::ClassOf<ui::VerticalWrapMode>();
    qorvax::ClassOf<ui::TextFontSettings>();
    qorvax::ClassOf<ui::Text>();
    qorvax::ClassOf<ui::FontRebuildTracker>();
    qorvax::ClassOf<ui::ILayoutSizeSource>();
    qorvax::ClassOf<ui::ILayoutDriver>();
    qorvax::ClassOf<ui::ILayoutSelfDriver>();
    qorvax::ClassOf<ui::ILayoutContainer>();
    qorvax::ClassOf<ui::ILayoutExclusion>();
    qorvax::ClassOf<ui::LayoutComponents>();
    qorvax::ClassOf<ui::LayoutSizeQuery>();
    qorvax::ClassOf<ui::LayoutElement>();
    qorvax::ClassOf<ui::RecyclePool<ui::LayoutRebuildEntry*>>();
    qorvax::ClassOf<ui::LayoutRebuildEntry>();
    qorvax::ClassOf<ui::LayoutGroup>();
    qorvax::ClassOf<ui::DirectionalLayoutGroup>();
    qorvax::ClassOf<ui::HorizontalLayoutGroup>();
    qorvax::ClassOf<ui::VerticalLayoutGroup>();
    qorvax::ClassOf<ui::GridCorner>();
    qorvax::ClassOf<ui::GridAxis>();
    qorvax::ClassOf<ui::GridConstraint>();
    qorvax::ClassOf<ui::GridLayoutGroup>();
    qorvax::ClassOf<ui::FitMode>();
    qorvax::ClassOf<ui::ContentSizeFitter>();
    qorvax::ClassOf<ui::AspectMode>();
    qorvax::ClassOf<ui::AspectRatioFitter>();
    qorvax::ClassOf<ui::ScaleMode>();
    qorvax::ClassOf<ui::ScreenMatchMode>();
    qorvax::ClassOf<ui::PhysicalUnit>();
    qorvax::ClassOf<ui::CanvasScaler>();
    qorvax::ClassOf<ui::SelectableTransition>();
    qorvax::ClassOf<ui::SelectionState>();
    qorvax::ClassOf<ui::SelectableColors>();
    qorvax::ClassOf<ui::SelectableSprites>();
    qorvax::ClassOf<ui::AnimationTriggers>();
    qorvax::ClassOf<ui::NavigationMode>();
    qorvax::ClassOf<ui::NavigationSettings>();
    qorvax::ClassOf<ui::Selectable>();
    qorvax::ClassOf<ui::ButtonClickEvent>();
    qorvax::ClassOf<ui::ButtonSubmitFlash>();
    qorvax::ClassOf<ui::Button>();
    qorvax::ClassOf<ui::CheckMarkTransition>();
    qorvax::ClassOf<ui::ToggleEvent>();
    qorvax::ClassOf<ui::Toggle>();
    qorvax::ClassOf<ui::ToggleGroup>();
    qorvax::ClassOf<ui::InputContentType>();
    qorvax::ClassOf<ui::InputType>();
    qorvax::ClassOf<ui::LineType>();
    qorvax::ClassOf<ui::CharacterValidation>();
    qorvax::ClassOf<ui::EditState>();
    qorvax::ClassOf<ui::EndEditEvent>();
    qorvax::ClassOf<ui::ValueChangedEvent>();
    qorvax::ClassOf<ui::ValidateInputHandler>();
    qorvax::ClassOf<ui::InputField>();
    qorvax::ClassOf<ui::InputFieldCaretBlink>();
    qorvax::ClassOf<ui::InputFieldDragSelection>();
    qorvax::ClassOf<ui::SliderDirection>();
    qorvax::ClassOf<ui::SliderEvent>();
    qorvax::ClassOf<ui::Slider>();
    qorvax::ClassOf<ui::ScrollbarDirection>();
    qorvax::ClassOf<ui::ScrollEvent>();
    qorvax::ClassOf<ui::ScrollbarClickRepeat>();
    qorvax::ClassOf<ui::Scrollbar>();
    qorvax::ClassOf<ui::MovementType>();
    qorvax::ClassOf<ui::ScrollbarVisibility>();
    qorvax::ClassOf<ui::ScrollRectEvent>();
    qorvax::ClassOf<ui::ScrollRect>();
    qorvax::ClassOf<ui::DropdownOption>();
    qorvax::ClassOf<ui::DropdownOptionList>();
    qorvax::ClassOf<ui::DropdownEvent>();
    qorvax::ClassOf<ui::DropdownItem>();
    qorvax::ClassOf<ui::Dropdown>();
    qorvax::ClassOf<ui::DropdownDelayedDestruction>();
    qorvax::ClassOf<ui::DropdownItemChoice>();
    qorvax::ClassOf<ui::DefaultControlSprites>();
    qorvax::ClassOf<ui::DefaultControlFactory>();
}
} // namespace

void RegisterTovraEngineUIAssembly()
{
    qorvax::RegisterAssemblyDefinition("TovraEngine.UI.dll", &DeclareTovraEngineUIClasses);
}
