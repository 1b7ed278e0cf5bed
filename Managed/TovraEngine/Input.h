#pragma once
// Input as scripts see it: keys, buttons and axes of the input manager, the emulated mouse, the
// frame's touches, and the on-screen keyboard. Each member is one internal call.
#include "Kits/Qorvax/Qorvax.h"
#include "Managed/TovraEngine/Application.h"
#include "Managed/TovraEngine/ValueTypes.h"

namespace TovraEngine
{
enum class TouchPhase : int32_t
{
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};
QORVAX_ENUM(TouchPhase, "TovraEngine.dll", "TovraEngine", "TouchPhase")
{
    c.Value("Began", TouchPhase::Began);
    c.Value("Moved", TouchPhase::Moved);
    c.Value("Stationary", TouchPhase::Stationary);
    c.Value("Ended", TouchPhase::Ended);
    c.Value("Canceled", TouchPhase::Canceled);
}

enum class TouchType : int32_t
{
    Direct = 0,
    Indirect = 1,
    Stylus = 2,
};
QORVAX_ENUM(TouchType, "TovraEngine.dll", "TovraEngine", "TouchType")
{
    c.Value("Direct", TouchType::Direct);
    c.Value("Indirect", TouchType::Indirect);
    c.Value("Stylus", TouchType::Stylus);
}

enum class IMECompositionMode : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};
QORVAX_ENUM(IMECompositionMode, "TovraEngine.dll", "TovraEngine", "IMECompositionMode")
{
    c.Value("Auto", IMECompositionMode::Auto);
    c.Value("On", IMECompositionMode::On);
    c.Value("Off", IMECompositionMode::Off);
}

// The engine's touch record, field for field: the engine copies a touch into it byte for byte.
struct Touch
{
    int32_t m_FingerId;
    Vector2 m_Position;
    Vector2 m_RawPosition;
    Vector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    TouchPhase m_Phase;
    TouchType m_Type;
    float m_Pressure;
    float m_maximumPossiblePressure;
    float m_Radius;
    float m_RadiusVariance;
    float m_AltitudeAngle;
    float m_AzimuthAngle;

    int32_t get_fingerId() const { return m_FingerId; }
    Vector2 get_position() const { return m_Position; }
    Vector2 get_rawPosition() const { return m_RawPosition; }
    Vector2 get_deltaPosition() const { return m_PositionDelta; }
    float get_deltaTime() const { return m_TimeDelta; }
    int32_t get_tapCount() const { return m_TapCount; }
    TouchPhase get_phase() const { return m_Phase; }
    TouchType get_type() const { return m_Type; }
    float get_pressure() const { return m_Pressure; }
    float get_maximumPossiblePressure() const { return m_maximumPossiblePressure; }
    float get_radius() const { return m_Radius; }
    float get_radiusVariance() const { return m_RadiusVariance; }
    float get_altitudeAngle() const { return m_AltitudeAngle; }
    float get_azimuthAngle() const { return m_AzimuthAngle; }

    QORVAX_STRUCT(Touch, "TovraEngine.dll", "TovraEngine", "Touch")
    {
        c.Field("m_FingerId", &Touch::m_FingerId, qorvax::kFieldPrivate);
        c.Field("m_Position", &Touch::m_Position, qorvax::kFieldPrivate);
        c.Field("m_RawPosition", &Touch::m_RawPosition, qorvax::kFieldPrivate);
        c.Field("m_PositionDelta", &Touch::m_PositionDelta, qorvax::kFieldPrivate);
        c.Field("m_TimeDelta", &Touch::m_TimeDelta, qorvax::kFieldPrivate);
        c.Field("m_TapCount", &Touch::m_TapCount, qorvax::kFieldPrivate);
        c.Field("m_Phase", &Touch::m_Phase, qorvax::kFieldPrivate);
        c.Field("m_Type", &Touch::m_Type, qorvax::kFieldPrivate);
        c.Field("m_Pressure", &Touch::m_Pressure, qorvax::kFieldPrivate);
        c.Field("m_maximumPossiblePressure", &Touch::m_maximumPossiblePressure, qorvax::kFieldPrivate);
        c.Field("m_Radius", &Touch::m_Radius, qorvax::kFieldPrivate);
        c.Field("m_RadiusVariance", &Touch::m_RadiusVariance, qorvax::kFieldPrivate);
        c.Field("m_AltitudeAngle", &Touch::m_AltitudeAngle, qorvax::kFieldPrivate);
        c.Field("m_AzimuthAngle", &Touch::m_AzimuthAngle, qorvax::kFieldPrivate);
        c.Property("fingerId", &Touch::get_fingerId);
        c.Property("position", &Touch::get_position);
        c.Property("rawPosition", &Touch::get_rawPosition);
        c.Property("deltaPosition", &Touch::get_deltaPosition);
        c.Property("deltaTime", &Touch::get_deltaTime);
        c.Property("tapCount", &Touch::get_tapCount);
        c.Property("phase", &Touch::get_phase);
        c.Property("type", &Touch::get_type);
        c.Property("pressure", &Touch::get_pressure);
        c.Property("maximumPossiblePressure", &Touch::get_maximumPossiblePressure);
        c.Property("radius", &Touch::get_radius);
        c.Property("radiusVariance", &Touch::get_radiusVariance);
        c.Property("altitudeAngle", &Touch::get_altitudeAngle);
        c.Property("azimuthAngle", &Touch::get_azimuthAngle);
    }
};

static_assert(sizeof(Touch) == 68, "the engine copies its 68-byte touch record into Touch");

class Input : public qorvax::Object
{
public:
    // The key code as the key enumeration's integer value.
    static bool GetKeyDown(int32_t key);
    static float GetAxisRaw(qorvax::String* axisName);
    static bool GetButtonDown(qorvax::String* buttonName);
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);
    static Vector3 get_mousePosition();
    static Vector2 get_mouseScrollDelta();
    static bool get_mousePresent();
    static bool get_touchSupported() { return true; }
    static bool get_touchInputSupported() { return true; }
    static int32_t get_touchCount();
    static Touch GetTouch(int32_t index);
    static qorvax::Array<Touch>* get_touches();
    static void set_multiTouchEnabled(bool enabled);
    static void set_imeCompositionMode(IMECompositionMode mode);
    static qorvax::String* get_compositionString();
    static void set_compositionCursorPos(Vector2 position);

    QORVAX_CLASS(Input, qorvax::Object, "TovraEngine.dll", "TovraEngine", "Input")
    {
        c.Sealed();
        c.Method("GetKeyDown", &Input::GetKeyDown);
        c.Method("GetAxisRaw", &Input::GetAxisRaw);
        c.Method("GetButtonDown", &Input::GetButtonDown);
        c.Method("GetMouseButton", &Input::GetMouseButton);
        c.Method("GetMouseButtonDown", &Input::GetMouseButtonDown);
        c.Method("GetMouseButtonUp", &Input::GetMouseButtonUp);
        c.Property("mousePosition", &Input::get_mousePosition);
        c.Property("mouseScrollDelta", &Input::get_mouseScrollDelta);
        c.Property("mousePresent", &Input::get_mousePresent);
        c.Property("touchSupported", &Input::get_touchSupported);
        c.Property("touchInputSupported", &Input::get_touchInputSupported);
        c.Property("touchCount", &Input::get_touchCount);
        c.Method("GetTouch", &Input::GetTouch);
        c.Property("touches", &Input::get_touches);
        c.Property("multiTouchEnabled", nullptr, &Input::set_multiTouchEnabled);
        c.Property("imeCompositionMode", nullptr, &Input::set_imeCompositionMode);
        c.Property("compositionString", &Input::get_compositionString);
        c.Property("compositionCursorPos", nullptr, &Input::set_compositionCursorPos);
    }
};

enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    NintendoNetworkAccount = 8,
};
QORVAX_ENUM(TouchScreenKeyboardType, "TovraEngine.dll", "TovraEngine", "TouchScreenKeyboardType")
{
    c.Value("Default", TouchScreenKeyboardType::Default);
    c.Value("ASCIICapable", TouchScreenKeyboardType::ASCIICapable);
    c.Value("NumbersAndPunctuation", TouchScreenKeyboardType::NumbersAndPunctuation);
    c.Value("URL", TouchScreenKeyboardType::URL);
    c.Value("NumberPad", TouchScreenKeyboardType::NumberPad);
    c.Value("PhonePad", TouchScreenKeyboardType::PhonePad);
    c.Value("NamePhonePad", TouchScreenKeyboardType::NamePhonePad);
    c.Value("EmailAddress", TouchScreenKeyboardType::EmailAddress);
    c.Value("NintendoNetworkAccount", TouchScreenKeyboardType::NintendoNetworkAccount);
}

// How a keyboard is opened, passed to the engine by pointer; the flags are non-zero for true.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;

    QORVAX_STRUCT(TouchScreenKeyboard_InternalConstructorHelperArguments, "TovraEngine.dll", "TovraEngine",
                  "TouchScreenKeyboard_InternalConstructorHelperArguments")
    {
        c.Field("keyboardType", &TouchScreenKeyboard_InternalConstructorHelperArguments::keyboardType);
        c.Field("autocorrection", &TouchScreenKeyboard_InternalConstructorHelperArguments::autocorrection);
        c.Field("multiline", &TouchScreenKeyboard_InternalConstructorHelperArguments::multiline);
        c.Field("secure", &TouchScreenKeyboard_InternalConstructorHelperArguments::secure);
        c.Field("alert", &TouchScreenKeyboard_InternalConstructorHelperArguments::alert);
    }
};

// One of possibly several script handles on the shell's single keyboard. The engine record it
// owns remembers how the keyboard was opened; the finaliser frees it.
class TouchScreenKeyboard : public qorvax::Object
{
public:
    qorvax::IntPtr m_Ptr;

    void ctor(qorvax::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection, bool multiline,
              bool secure, bool alert, qorvax::String* textPlaceholder);
    void Finalize();
    static TouchScreenKeyboard* Open(qorvax::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure, bool alert, qorvax::String* textPlaceholder);
    // Not secure, no alert, no placeholder.
    static TouchScreenKeyboard* Open(qorvax::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline);
    // No alert, no placeholder.
    static TouchScreenKeyboard* Open(qorvax::String* text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                     bool multiline, bool secure);
    // Whether the running platform (Application.platform) has an on-screen keyboard.
    static bool get_supportedOnPlatform();
    static bool SupportedOnPlatform(RuntimePlatform platform);

    qorvax::String* get_text();
    void set_text(qorvax::String* text);
    static void set_hideInput(bool hidden);
    bool get_active();
    void set_active(bool active);
    bool get_done();
    bool get_wasCanceled();

    QORVAX_CLASS(TouchScreenKeyboard, qorvax::Object, "TovraEngine.dll", "TovraEngine", "TouchScreenKeyboard")
    {
        c.Sealed();
        c.Field("m_Ptr", &TouchScreenKeyboard::m_Ptr, qorvax::kFieldPrivate);
        c.Constructor(&TouchScreenKeyboard::ctor);
        c.Finalizer(&TouchScreenKeyboard::Finalize);
        c.Method("Open", static_cast<TouchScreenKeyboard* (*)(qorvax::String*, TouchScreenKeyboardType, bool, bool, bool,
                                                               bool, qorvax::String*)>(&TouchScreenKeyboard::Open));
        c.Method("Open", static_cast<TouchScreenKeyboard* (*)(qorvax::String*, TouchScreenKeyboardType, bool, bool, bool)>(
                             &TouchScreenKeyboard::Open));
        c.Method("Open", static_cast<TouchScreenKeyboard* (*)(qorvax::String*, TouchScreenKeyboardType, bool, bool)>(
                             &TouchScreenKeyboard::Open));
        c.Property("supportedOnPlatform", &TouchScreenKeyboard::get_supportedOnPlatform);
        c.Property("text", &TouchScreenKeyboard::get_text, &TouchScreenKeyboard::set_text);
        c.Property("hideInput", nullptr, &TouchScreenKeyboard::set_hideInput);
        c.Property("active", &TouchScreenKeyboard::get_active, &TouchScreenKeyboard::set_active);
        c.Property("done", &TouchScreenKeyboard::get_done);
        c.Property("wasCanceled", &TouchScreenKeyboard::get_wasCanceled);
    }
};
} // namespace TovraEngine

QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Touch);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::Input);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TouchScreenKeyboard_InternalConstructorHelperArguments);
QORVAX_DESCRIBED_IN_SOURCE(TovraEngine::TouchScreenKeyboard);
