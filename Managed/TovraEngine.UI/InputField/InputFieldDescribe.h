#pragma once
// The input field's metadata: stored fields in their order with the names older data used, then
// its members.
#include "Managed/TovraEngine.UI/InputField/InputField.h"

namespace TovraEngine::UI
{
template <class Builder> void InputField::Describe(Builder& c)
{
    using Self = InputField;
    using TovraEngine::Serialization::FormerlySerializedAsAttribute;
    c.Attribute(qorvax::type<ComponentMenuAttribute>, qorvax::StringNew("UI/Input Field"), int32_t(31));
    c.Implements(qorvax::type<UpdateSelectedHandler>);
    c.Implements(qorvax::type<BeginDragHandler>);
    c.Implements(qorvax::type<DragHandler>);
    c.Implements(qorvax::type<EndDragHandler>);
    c.Implements(qorvax::type<PointerClickHandler>);
    c.Implements(qorvax::type<SubmitHandler>);
    c.Implements(qorvax::type<IRebuildElement>);
    c.StaticField("s_WordSeparators", &Self::s_WordSeparators, qorvax::kFieldPrivate);
    c.Field("m_TextView", &Self::m_TextView, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "text");
    c.Field("m_Placeholder", &Self::m_Placeholder, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_ContentType", &Self::m_ContentType, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_InputType", &Self::m_InputType, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "inputType");
    c.Field("m_AsteriskChar", &Self::m_AsteriskChar, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "asteriskChar");
    c.Field("m_KeyboardType", &Self::m_KeyboardType, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "keyboardType");
    c.Field("m_LineType", &Self::m_LineType, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_HideMobileInput", &Self::m_HideMobileInput, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "hideMobileInput");
    c.Field("m_CharacterValidation", &Self::m_CharacterValidation, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "validation");
    c.Field("m_CharacterLimit", &Self::m_CharacterLimit, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "characterLimit");
    c.Field("m_OnEndEdit", &Self::m_OnEndEdit, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_OnSubmit")
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "onSubmit")
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_EndEdit");
    c.Field("m_OnValueChanged", &Self::m_OnValueChanged, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "onValueChange")
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "m_OnValueChange");
    c.Field("m_OnValidateInput", &Self::m_OnValidateInput, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "onValidateInput");
    c.Field("m_CaretColor", &Self::m_CaretColor, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_CustomCaretColor", &Self::m_CustomCaretColor, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_SelectionColor", &Self::m_SelectionColor, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "selectionColor");
    c.Field("m_Text", &Self::m_Text, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<FormerlySerializedAsAttribute>, "mValue");
    c.Field("m_CaretBlinkRate", &Self::m_CaretBlinkRate, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<ValueRangeAttribute>, 0.0f, 4.0f);
    c.Field("m_CaretWidth", &Self::m_CaretWidth, qorvax::kFieldPrivate)
        .Attribute(qorvax::type<SerializeField>)
        .Attribute(qorvax::type<ValueRangeAttribute>, 1.0f, 5.0f);
    c.Field("m_ReadOnly", &Self::m_ReadOnly, qorvax::kFieldPrivate).Attribute(qorvax::type<SerializeField>);
    c.Field("m_Keyboard", &Self::m_Keyboard, qorvax::kFieldPrivate);
    c.Field("m_CaretPosition", &Self::m_CaretPosition, qorvax::kFieldPrivate);
    c.Field("m_SelectionPosition", &Self::m_SelectionPosition, qorvax::kFieldPrivate);
    c.Field("m_CaretRect", &Self::m_CaretRect, qorvax::kFieldPrivate);
    c.Field("m_CaretRenderer", &Self::m_CaretRenderer, qorvax::kFieldPrivate);
    c.Field("m_CaretMesh", &Self::m_CaretMesh, qorvax::kFieldPrivate);
    c.Field("m_CaretVertices", &Self::m_CaretVertices, qorvax::kFieldPrivate);
    c.Field("m_InputGenerator", &Self::m_InputGenerator, qorvax::kFieldPrivate);
    c.Field("m_FontCallbackGuard", &Self::m_FontCallbackGuard, qorvax::kFieldPrivate);
    c.Field("m_AllowInput", &Self::m_AllowInput, qorvax::kFieldPrivate);
    c.Field("m_ActivateNextUpdate", &Self::m_ActivateNextUpdate, qorvax::kFieldPrivate);
    c.Field("m_UpdatingDrag", &Self::m_UpdatingDrag, qorvax::kFieldPrivate);
    c.Field("m_DragOutside", &Self::m_DragOutside, qorvax::kFieldPrivate);
    c.Field("m_CaretVisible", &Self::m_CaretVisible, qorvax::kFieldPrivate);
    c.Field("m_BlinkCoroutine", &Self::m_BlinkCoroutine, qorvax::kFieldPrivate);
    c.Field("m_BlinkStartTime", &Self::m_BlinkStartTime, qorvax::kFieldPrivate);
    c.Field("m_DrawStart", &Self::m_DrawStart, qorvax::kFieldPrivate);
    c.Field("m_DrawEnd", &Self::m_DrawEnd, qorvax::kFieldPrivate);
    c.Field("m_DragCoroutine", &Self::m_DragCoroutine, qorvax::kFieldPrivate);
    c.Field("m_TextBeforeEditing", &Self::m_TextBeforeEditing, qorvax::kFieldPrivate);
    c.Field("m_WasCanceled", &Self::m_WasCanceled, qorvax::kFieldPrivate);
    c.Field("m_HasDoneFocusTransition", &Self::m_HasDoneFocusTransition, qorvax::kFieldPrivate);
    c.Field("m_EventRecord", &Self::m_EventRecord, qorvax::kFieldPrivate);
    c.Constructor(&Self::ctor);
    c.Property("textView", &Self::get_textView, &Self::set_textView);
    c.Property("placeholder", &Self::get_placeholder, &Self::set_placeholder);
    c.Property("text", &Self::get_text, &Self::set_text);
    c.Property("contentType", &Self::get_contentType, &Self::set_contentType);
    c.Property("lineType", &Self::get_lineType, &Self::set_lineType);
    c.Property("inputType", &Self::get_inputType, &Self::set_inputType);
    c.Property("keyboardType", &Self::get_keyboardType, &Self::set_keyboardType);
    c.Property("validation", &Self::get_validation, &Self::set_validation);
    c.Property("characterLimit", &Self::get_characterLimit, &Self::set_characterLimit);
    c.Property("asteriskChar", &Self::get_asteriskChar, &Self::set_asteriskChar);
    c.Property("caretBlinkRate", &Self::get_caretBlinkRate, &Self::set_caretBlinkRate);
    c.Property("caretWidth", &Self::get_caretWidth, &Self::set_caretWidth);
    c.Property("customCaretColor", &Self::get_customCaretColor, &Self::set_customCaretColor);
    c.Property("caretColor", &Self::get_caretColor, &Self::set_caretColor);
    c.Property("selectionColor", &Self::get_selectionColor, &Self::set_selectionColor);
    c.Property("readOnly", &Self::get_readOnly, &Self::set_readOnly);
    c.Property("hideMobileInput", &Self::get_hideMobileInput, &Self::set_hideMobileInput);
    c.Property("onEndEdit", &Self::get_onEndEdit, &Self::set_onEndEdit);
    c.Property("onValueChanged", &Self::get_onValueChanged, &Self::set_onValueChanged);
    c.Property("onValueChange", &Self::get_onValueChanged, &Self::set_onValueChanged)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>, "onValueChange has been renamed to onValueChanged", false);
    c.Property("onValidateInput", &Self::get_onValidateInput, &Self::set_onValidateInput);
    c.Property("multiLine", &Self::get_multiLine);
    c.Property("isFocused", &Self::get_isFocused);
    c.Property("wasCanceled", &Self::get_wasCanceled);
    c.Property("cursorIndex", &Self::get_cursorIndex, &Self::set_cursorIndex);
    c.Property("anchorIndex", &Self::get_anchorIndex, &Self::set_anchorIndex);
    c.Property("focusIndex", &Self::get_focusIndex, &Self::set_focusIndex);
    c.Property("copyBuffer", &Self::get_copyBuffer, &Self::set_copyBuffer);
    c.Property("anchorWithComposition", &Self::get_anchorWithComposition, &Self::set_anchorWithComposition);
    c.Property("focusWithComposition", &Self::get_focusWithComposition, &Self::set_focusWithComposition);
    c.Method("ScreenPointToTextLocal", &Self::ScreenPointToTextLocal)
        .Attribute(qorvax::type<qorvax::ObsoleteAttribute>,
                   "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() "
                   "instead.",
                   false);
    c.Method("ApplyContentPreset", &Self::ApplyContentPreset);
    c.Method("Validate", &Self::Validate);
    c.Method("ValidateChar", &Self::ValidateChar);
    c.Method("RaiseValueChanged", &Self::RaiseValueChanged);
    c.Method("RaiseEndEdit", &Self::RaiseEndEdit);
    c.Method("EditsInPlace", &Self::EditsInPlace);
    c.Method("RequestFocus", &Self::RequestFocus);
    c.Method("BeginEditing", &Self::BeginEditing);
    c.Method("EndEditing", &Self::EndEditing);
    c.Method("DeactivateInputField", &Self::DeactivateInputField);
    c.Method("LateUpdate", &Self::LateUpdate);
    c.Method("HandleKey", &Self::HandleKey);
    c.Method("AppendText", &Self::AppendText);
    c.Method("AppendChar", &Self::AppendChar);
    c.Method("InsertChar", &Self::InsertChar);
    c.Method("DeleteSelection", &Self::DeleteSelection);
    c.Method("DeleteBackward", &Self::DeleteBackward);
    c.Method("DeleteForward", &Self::DeleteForward);
    c.Method("SelectedText", &Self::SelectedText);
    c.Method("SelectAll", &Self::SelectAll);
    c.Method("MoveToStart", &Self::MoveToStart);
    c.Method("MoveToEnd", &Self::MoveToEnd);
    c.Method("CaretLeft", &Self::CaretLeft);
    c.Method("CaretRight", &Self::CaretRight);
    c.Method("CaretUp", &Self::CaretUp);
    c.Method("CaretDown", &Self::CaretDown);
    c.Method("NextWordStart", &Self::NextWordStart);
    c.Method("PrevWordStart", &Self::PrevWordStart);
    c.Method("CanShowChar", &Self::CanShowChar);
    c.Method("RefreshLabelNow", &Self::RefreshLabelNow);
    c.Method("ResetCaretBlink", &Self::ResetCaretBlink);
    c.Method("StartCaretBlink", &Self::StartCaretBlink);
    c.Method("CanDragSelect", &Self::CanDragSelect);
    c.VirtualMethod("OnEnable", &Self::OnEnable);
    c.VirtualMethod("OnDisable", &Self::OnDisable);
    c.VirtualMethod("ApplyTransition", &Self::ApplyTransition);
    c.VirtualMethod("OnSelect", &Self::OnSelect);
    c.VirtualMethod("OnDeselect", &Self::OnDeselect);
    c.VirtualMethod("OnPointerDown", &Self::OnPointerDown);
    c.VirtualMethod("OnPointerClick", &Self::OnPointerClick);
    c.VirtualMethod("OnSubmit", &Self::OnSubmit);
    c.VirtualMethod("OnUpdateSelected", &Self::OnUpdateSelected);
    c.VirtualMethod("OnBeginDrag", &Self::OnBeginDrag);
    c.VirtualMethod("OnDrag", &Self::OnDrag);
    c.VirtualMethod("OnEndDrag", &Self::OnEndDrag);
    c.Method("RefreshLabel", &Self::RefreshLabel);
    c.Method("ScrollToCaret", &Self::ScrollToCaret);
    c.Method("QueueCaretRebuild", &Self::QueueCaretRebuild);
    c.Method("LineOfChar", &Self::LineOfChar);
    c.Method("LineStartIndex", &Self::LineStartIndex);
    c.Method("LineEndIndex", &Self::LineEndIndex);
    c.Method("LineAt", &Self::LineAt);
    c.Method("CharIndexAt", &Self::CharIndexAt);
    c.Method("IndexOneLineUp", &Self::IndexOneLineUp);
    c.Method("IndexOneLineDown", &Self::IndexOneLineDown);
    c.Method("SelectionInView", &Self::SelectionInView);
    c.Method("SyncCaretRect", &Self::SyncCaretRect);
    c.Method("RebuildCaretMesh", &Self::RebuildCaretMesh);
    c.VirtualMethod("Rebuild", &Self::Rebuild);
    c.VirtualMethod("ElementTransform", &Self::ElementTransform);
    c.VirtualMethod("IsDestroyed", &Self::IsDestroyed);
}
} // namespace TovraEngine::UI
