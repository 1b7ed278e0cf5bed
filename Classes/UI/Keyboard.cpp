#include "Classes/UI/Keyboard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineShell/KeyboardBridge.h"
#include "EngineShell/TouchTable.h"
#include "Kits/UIKit/SystemLog.h"
#include "Kits/UIKit/UIApplication.h"
#include "Kits/UIKit/UIDevice.h"
#include "Platform/iOS/DeviceInfo.h"
#include "Runtime/Core/InitCleanup.h"

using namespace uikit;

namespace
{
// Deleted explicitly (clean-up, tests), never by static destruction: its editors reach other
// areas' statics on the way out.
KeyboardDelegate* gInstance = nullptr;
bool gHideInputRequest = false;
bool gHideInputPending = false;

constexpr double kToolbarHeight = 64;

UIView* RootView()
{
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    if (window == nullptr || window->rootViewController() == nullptr)
        return nullptr;
    return window->rootViewController()->view();
}

float DeviceDensity()
{
    return GetDeviceDPI();
}

UIView* MainView()
{
    return KeyboardMainView != nullptr ? KeyboardMainView() : nullptr;
}

CGRect Union(CGRect a, CGRect b)
{
    const double left = std::min(a.origin.x, b.origin.x), top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRectMake(left, top, right - left, bottom - top);
}

// UTF-8 to code points; a malformed byte stands for itself so nothing is skipped.
std::vector<uint32_t> CodePoints(const std::string& utf8)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < utf8.size();)
    {
        const uint8_t lead = uint8_t(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + size_t(length) > utf8.size())
        {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            const uint8_t next = uint8_t(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(valid ? point : 0xFFFD);
        i += valid ? size_t(length) : 1;
    }
    return points;
}

// Marks that join the character before them into one composed sequence.
bool Extends(uint32_t point)
{
    return (point >= 0x0300 && point <= 0x036F) || (point >= 0x1AB0 && point <= 0x1AFF) ||
           (point >= 0x1DC0 && point <= 0x1DFF) || (point >= 0x20D0 && point <= 0x20FF) ||
           (point >= 0xFE00 && point <= 0xFE0F) || (point >= 0xFE20 && point <= 0xFE2F) ||
           (point >= 0x1F3FB && point <= 0x1F3FF) || (point >= 0xE0020 && point <= 0xE007F) || point == 0x200D;
}

void AppendUTF16(uint32_t point, std::vector<uint16_t>& units)
{
    if (point >= 0x10000)
    {
        point -= 0x10000;
        units.push_back(uint16_t(0xD800 + (point >> 10)));
        units.push_back(uint16_t(0xDC00 + (point & 0x3FF)));
    }
    else
        units.push_back(uint16_t(point));
}

bool IsEmojiSequence(const std::vector<uint16_t>& units, uint32_t first)
{
    const uint16_t lead = units[0];
    if (lead >= 0xD800 && lead <= 0xDBFF && units.size() >= 2 && first >= 0x1D000 && first <= 0x1F9FF)
        return true;
    if (units.size() == 1 &&
        ((lead >= 0x2100 && lead <= 0x27FF) || (lead >= 0x2900 && lead <= 0x297F) || (lead >= 0x2B05 && lead <= 0x2BFF)))
        return true;
    return units.size() >= 2 && (units[1] == 0x20E3 || (lead >= 0x270A && lead <= 0x270D));
}

// "\n" stands for a line feed and "\\" for a backslash; any other backslash is itself.
std::string DecodeTypedText(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\'))
        {
            decoded += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        }
        else
            decoded += text[i];
    }
    return decoded;
}

void InstallKeyboardAtStartUp(void*)
{
    UIApplication::sharedApplication().RegisterScriptedEventKind("keyboard", &SendScriptedKeyboardEvent);
    if (GetOnScreenKeyboardShell().open == nullptr)
        InstallOnScreenKeyboard(GetOnScreenKeyboardShell());
}

void UninstallKeyboard(void*)
{
    UIApplication::sharedApplication().RegisterScriptedEventKind("keyboard", nullptr);
    if (GetOnScreenKeyboardShell().open == &OpenOnScreenKeyboard)
        GetOnScreenKeyboardShell() = OnScreenKeyboardShell();
    KeyboardDelegate::DestroyInstance();
}

InitCleanupRegistrar gKeyboardRegistrar(&InstallKeyboardAtStartUp, &UninstallKeyboard);
} // namespace

UIView* (*KeyboardMainView)() = &RootView;
float (*KeyboardScreenDensity)() = &DeviceDensity;

bool ContainsEmojiSequence(const std::string& utf8)
{
    const std::vector<uint32_t> points = CodePoints(utf8);
    for (size_t i = 0; i < points.size();)
    {
        std::vector<uint16_t> units;
        const uint32_t first = points[i];
        AppendUTF16(points[i++], units);
        while (i < points.size() && Extends(points[i]))
        {
            const bool joiner = points[i] == 0x200D;
            AppendUTF16(points[i++], units);
            if (joiner && i < points.size())
                AppendUTF16(points[i++], units);
        }
        if (IsEmojiSequence(units, first))
            return true;
    }
    return false;
}

void KeyboardDelegate::Initialize()
{
    UIKIT_ASSERT(gInstance == nullptr && "[KeyboardDelegate Initialize] called after creating keyboard");
    if (gInstance == nullptr)
        gInstance = new KeyboardDelegate();
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (gInstance == nullptr)
        gInstance = new KeyboardDelegate();
    return gInstance;
}

KeyboardDelegate* KeyboardDelegate::ExistingInstance()
{
    return gInstance;
}

void KeyboardDelegate::DestroyInstance()
{
    KeyboardDelegate* keyboard = gInstance;
    gInstance = nullptr;
    delete keyboard;
}

KeyboardDelegate::KeyboardDelegate()
{
    UIKIT_ASSERT(gInstance == nullptr && "You can have only one instance of KeyboardDelegate");

    textView = std::make_unique<UITextView>(CGRectMake(0, 480, 480, 30));
    textView->delegate = this;
    textView->fontSize = 18;
    textView->hidden = true;

    textField = std::make_unique<UITextField>(CGRectMake(0, 0, 120, 30));
    textField->delegate = this;
    textField->borderStyle = UITextField::BorderRoundedRect;
    textField->fontSize = 20;
    textField->clearButtonMode = UITextField::ViewModeWhileEditing;

    viewToolbar = createToolbarWithView(nullptr);
    fieldToolbar = createToolbarWithView(textField.get());

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    observers[0] = center.addObserver(UIKeyboardDidShowNotification, [this](const NSNotification& n) { keyboardDidShow(n); });
    observers[1] = center.addObserver(UIKeyboardWillHideNotification, [this](const NSNotification& n) { keyboardWillHide(n); });
    observers[2] =
        center.addObserver(UIKeyboardDidChangeFrameNotification, [this](const NSNotification& n) { keyboardDidChangeFrame(n); });
    // Only this keyboard's field ends its input; other fields of the application are their own.
    observers[3] = center.addObserver(UITextFieldTextDidEndEditingNotification, [this](const NSNotification& n) {
        if (n.object == textField.get())
            textInputDone();
    });
}

KeyboardDelegate::~KeyboardDelegate()
{
    for (ObserverToken token : observers)
        NSNotificationCenter::defaultCenter().removeObserver(token);
    ResetViewTouchProcessing(viewToolbar.get());
    ResetViewTouchProcessing(fieldToolbar.get());
    textField->delegate = nullptr;
    textView->delegate = nullptr;
    // The editors go before the toolbar that holds the field.
    textView.reset();
    textField.reset();
}

std::unique_ptr<UIToolbar> KeyboardDelegate::createToolbarWithView(UIView* view)
{
    auto toolbar = std::make_unique<UIToolbar>(CGRectMake(0, 160, 320, kToolbarHeight));
    SetViewTouchProcessing(toolbar.get(), 0);
    toolbar->hidden = false;
    if (view != nullptr)
    {
        toolbar->items.push_back(UIBarButtonItem::WithCustomView(view));
        toolbar->addSubview(view);
    }
    toolbar->items.push_back(UIBarButtonItem::WithSystemItem(UIBarButtonItem::Done, [this] { textInputDone(); }));
    toolbar->items.push_back(UIBarButtonItem::WithSystemItem(UIBarButtonItem::Cancel, [this] { textInputCancel(); }));
    return toolbar;
}

void KeyboardDelegate::setTextInputTraits(UITextInputTraits& traits, const KeyboardParams& params,
                                          UITextAutocapitalizationType capitalization)
{
    traits.keyboardType = UIKeyboardType(params.keyboardType);
    traits.autocorrectionType = UITextAutocorrectionType(params.autocorrectionType);
    traits.secureTextEntry = params.secure;
    traits.keyboardAppearance = UIKeyboardAppearance(params.keyboardAppearance);
    traits.autocapitalizationType = capitalization;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    if (_active)
        hide();
    initialText = params.text != nullptr ? params.text : "";
    _multiline = params.multiline;
    keyboardType = params.keyboardType;
    const UITextAutocapitalizationType capitalization =
        keyboardType == UIKeyboardTypeURL || keyboardType == UIKeyboardTypeEmailAddress ? UITextAutocapitalizationTypeNone
                                                                                        : UITextAutocapitalizationTypeSentences;
    if (_multiline)
    {
        textView->text = initialText;
        setTextInputTraits(*textView, params, capitalization);
    }
    else
    {
        textField->text = initialText;
        setTextInputTraits(*textField, params, capitalization);
        textField->placeholder = params.placeholder != nullptr ? params.placeholder : "";
    }
    inputView = _multiline ? static_cast<UIView*>(textView.get()) : textField.get();
    editView = _multiline ? static_cast<UIView*>(textView.get()) : fieldToolbar.get();
    shouldHideInput(gHideInputRequest);
    _done = false;
    _canceled = false;
    _active = true;
}

void KeyboardDelegate::shouldHideInput(bool hide)
{
    static const int kHideable[] = {0, 1, 2, 3, 7};
    _inputHidden = hide && std::find(std::begin(kHideable), std::end(kHideable), keyboardType) != std::end(kHideable);
}

void KeyboardDelegate::updateInputHidden()
{
    if (gHideInputPending)
    {
        shouldHideInput(gHideInputRequest);
        gHideInputPending = false;
    }
    textField->returnKeyType = _inputHidden ? UIReturnKeyDone : UIReturnKeyDefault;
    if (editView != nullptr)
        editView->hidden = _inputHidden;
    if (inputView != nullptr)
        inputView->hidden = _inputHidden;
}

void KeyboardDelegate::show()
{
    showUI();
}

void KeyboardDelegate::showUI()
{
    if (editView == nullptr || inputView == nullptr)
        return;
    editView->hidden = true;
    if (UIView* main = MainView())
        main->addSubview(editView);
    inputView->becomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (inputView != nullptr)
        inputView->resignFirstResponder();
    if (editView != nullptr)
    {
        editView->removeFromSuperview();
        editView->hidden = true;
    }
}

void KeyboardDelegate::hide()
{
    hideUI();
    _done = true;
}

void KeyboardDelegate::textInputDone()
{
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    _canceled = true;
    hide();
}

bool KeyboardDelegate::textFieldShouldReturn(UITextField*)
{
    hide();
    return true;
}

bool KeyboardDelegate::textViewShouldBeginEditing(UITextView* view)
{
    view->inputAccessoryView = viewToolbar.get();
    return true;
}

bool KeyboardDelegate::textFieldShouldChangeCharacters(UITextField*, NSRange, const std::string& replacement)
{
    return !ContainsEmojiSequence(replacement);
}

bool KeyboardDelegate::KeyboardFrameInMainView(const NSNotification& notification, CGRect& frame) const
{
    if (!notification.userInfo)
        return false;
    const NSRectValue* value = As<NSRectValue>(notification.userInfo->objectForKey(UIKeyboardFrameEndUserInfoKey));
    if (value == nullptr)
        return false;
    UIView* main = MainView();
    frame = main != nullptr ? main->convertRectFromWindow(value->CGRectValue()) : value->CGRectValue();
    return true;
}

void KeyboardDelegate::keyboardDidShow(const NSNotification& notification)
{
    CGRect frame;
    if (inputView != nullptr && KeyboardFrameInMainView(notification, frame))
        positionInput(frame, frame.origin.x, frame.origin.y);
    _active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const NSNotification& notification)
{
    _active = true;
    CGRect frame;
    if (!KeyboardFrameInMainView(notification, frame))
        return;
    UIView* main = MainView();
    const double bottom = main != nullptr ? main->bounds().size.height : 0;
    if (frame.origin.y >= bottom)
        systemHideKeyboard();
    else
        positionInput(frame, frame.origin.x, frame.origin.y);
}

void KeyboardDelegate::keyboardWillHide(const NSNotification&)
{
    systemHideKeyboard();
}

void KeyboardDelegate::systemHideKeyboard()
{
    _active = editView != nullptr && editView->isFirstResponder();
    if (editView != nullptr)
        editView->hidden = true;
    _area = CGRect();
}

void KeyboardDelegate::positionInput(CGRect keyboard, double x, double y)
{
    const double w = keyboard.size.width, h = keyboard.size.height;
    if (editView != nullptr)
    {
        if (_multiline)
        {
            const float density = KeyboardScreenDensity != nullptr ? KeyboardScreenDensity() : 0;
            editView->frame = CGRectMake(0, y - kToolbarHeight, w, density > 300 ? 75 : 100);
        }
        else
        {
            const double statusBar = std::trunc(UIApplication::sharedApplication().statusBarHeight);
            editView->frame = CGRectMake(0, y - kToolbarHeight - statusBar, w, kToolbarHeight);
            inputView->frame.size.width = w - 54 - 100;
        }
    }
    _area = CGRectMake(x, y, w, h);
    updateInputHidden();
}

CGRect KeyboardDelegate::queryArea() const
{
    if (editView == nullptr || editView->hidden)
        return _area;
    return Union(_area, editView->frame);
}

std::string KeyboardDelegate::getText() const
{
    if (_canceled)
        return initialText;
    return _multiline ? textView->text : textField->text;
}

void KeyboardDelegate::setTextWorkaround(UIView* editor, const std::string& text)
{
    // The whole document replaced by an insertion, as the system's text input would do it.
    if (auto* field = dynamic_cast<UITextField*>(editor))
    {
        field->text.clear();
        field->text += text;
    }
    else if (auto* view = dynamic_cast<UITextView*>(editor))
    {
        view->text.clear();
        view->InsertText(text);
    }
}

void KeyboardDelegate::setText(const std::string& text)
{
    UIDevice& device = UIDevice::currentDevice();
    UIView* editor = _multiline ? static_cast<UIView*>(textView.get()) : textField.get();
    if (device.SystemVersionAtLeast("7.0") && !device.SystemVersionAtLeast("8.0"))
        setTextWorkaround(editor, text);
    if (_multiline)
        textView->text = text;
    else
        textField->text = text;
}

void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* keyboard = gInstance;
    if (keyboard == nullptr || !keyboard->_active)
        return;
    CATransaction::begin();
    keyboard->hideUI();
    CATransaction::commit();
    keyboard->_rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* keyboard = gInstance;
    if (keyboard == nullptr || !keyboard->_rotating)
        return;
    CATransaction::begin();
    keyboard->showUI();
    CATransaction::commit();
    keyboard->_rotating = false;
}

void OpenOnScreenKeyboard(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                          const char* text, const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0;
    params.autocorrectionType = autocorrection ? UITextAutocorrectionTypeDefault : UITextAutocorrectionTypeNo;
    params.keyboardAppearance = alert ? UIKeyboardAppearanceAlert : UIKeyboardAppearanceDefault;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance()->setKeyboardParams(params);
}

void ShowOnScreenKeyboard()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance())
        keyboard->show();
}

void HideOnScreenKeyboard()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance())
        keyboard->hide();
}

void SetOnScreenKeyboardText(const char* text)
{
    KeyboardDelegate::Instance()->setText(text != nullptr ? text : "");
}

std::string GetOnScreenKeyboardText()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    return keyboard != nullptr ? keyboard->getText() : std::string();
}

bool IsOnScreenKeyboardActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    return keyboard != nullptr && keyboard->active();
}

bool IsOnScreenKeyboardDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    return keyboard != nullptr && keyboard->done();
}

bool WasOnScreenKeyboardCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    return keyboard != nullptr && keyboard->canceled();
}

void SetOnScreenKeyboardInputHidden(bool hidden)
{
    gHideInputRequest = hidden;
    gHideInputPending = true;
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    if (keyboard != nullptr && keyboard->active())
        keyboard->updateInputHidden();
}

void InstallOnScreenKeyboard(OnScreenKeyboardShell& shell)
{
    shell.open = &OpenOnScreenKeyboard;
    shell.show = &ShowOnScreenKeyboard;
    shell.hide = &HideOnScreenKeyboard;
    shell.setText = &SetOnScreenKeyboardText;
    shell.getText = &GetOnScreenKeyboardText;
    shell.setInputHidden = &SetOnScreenKeyboardInputHidden;
    shell.isActive = &IsOnScreenKeyboardActive;
    shell.isDone = &IsOnScreenKeyboardDone;
    shell.wasCanceled = &WasOnScreenKeyboardCanceled;
}

bool SendScriptedKeyboardEvent(const std::string& arguments)
{
    KeyboardDelegate* keyboard = KeyboardDelegate::ExistingInstance();
    const bool shown = keyboard != nullptr && keyboard->active() && SystemKeyboard::IsVisible() &&
                       keyboard->InputView() != nullptr && keyboard->InputView()->isFirstResponder();
    const size_t split = arguments.find(' ');
    const std::string action = arguments.substr(0, split);
    const std::string rest = split == std::string::npos ? std::string() : arguments.substr(split + 1);
    bool sent = false;
    if (shown && action == "type" && !rest.empty())
        sent = SystemKeyboard::Type(DecodeTypedText(rest));
    else if (shown && (action == "done" || action == "cancel") && rest.find_first_not_of(" \t\r") == std::string::npos)
    {
        UIToolbar& toolbar = keyboard->multiline() ? keyboard->ViewToolbar() : keyboard->FieldToolbar();
        const UIBarButtonItem* item = toolbar.ItemOf(action == "done" ? UIBarButtonItem::Done : UIBarButtonItem::Cancel);
        if (item != nullptr)
            item->Tap();
        sent = item != nullptr;
    }
    if (!sent)
        NSLog("bad scripted keyboard event (%s): keyboard %s", shown ? "malformed" : "no keyboard shown", arguments.c_str());
    return sent;
}

void ResetOnScreenKeyboardRequests()
{
    gHideInputRequest = false;
    gHideInputPending = false;
}
