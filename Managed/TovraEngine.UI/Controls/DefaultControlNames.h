#pragma once
// The object names and sample strings of the control factory's trees, one per role.
namespace TovraEngine::UI::DefaultControlNames
{
inline constexpr const char* kPanel = "Panel";
inline constexpr const char* kButton = "Button";
inline constexpr const char* kText = "Text";
inline constexpr const char* kImage = "Image";
inline constexpr const char* kRawImage = "Raw Image";
inline constexpr const char* kSlider = "Slider";
inline constexpr const char* kScrollbar = "Scrollbar";
inline constexpr const char* kToggle = "Toggle";
inline constexpr const char* kInputField = "Input Field";
inline constexpr const char* kDropdown = "Dropdown";
inline constexpr const char* kScrollView = "Scroll View";

inline constexpr const char* kBackground = "Background";
inline constexpr const char* kFillArea = "Fill Area";
inline constexpr const char* kFill = "Fill";
inline constexpr const char* kHandleSlideArea = "Handle Slide Area";
inline constexpr const char* kHandle = "Handle";
inline constexpr const char* kSlidingArea = "Sliding Area";
inline constexpr const char* kCheckmark = "Checkmark";
inline constexpr const char* kLabel = "Label";
inline constexpr const char* kPlaceholder = "Placeholder";
inline constexpr const char* kArrow = "Arrow";
inline constexpr const char* kTemplate = "Template";
inline constexpr const char* kViewport = "Viewport";
inline constexpr const char* kContent = "Content";
inline constexpr const char* kItem = "Item";
inline constexpr const char* kItemBackground = "Item Background";
inline constexpr const char* kItemCheckmark = "Item Checkmark";
inline constexpr const char* kItemLabel = "Item Label";
inline constexpr const char* kScrollbarHorizontal = "Scrollbar Horizontal";
inline constexpr const char* kScrollbarVertical = "Scrollbar Vertical";

inline constexpr const char* kSampleText = "Sample text";
inline constexpr const char* kInputPrompt = "Type here...";
inline constexpr const char* kFirstOption = "First option";
inline constexpr const char* kSecondOption = "Second option";
inline constexpr const char* kThirdOption = "Third option";
} // namespace TovraEngine::UI::DefaultControlNames
