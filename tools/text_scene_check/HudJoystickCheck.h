#pragma once
// The HUD's joystick on "Reports" (GameBundleLayout.h, SampleScripts.JoystickReporter) at 400x300:
// the event script (a touch on the level, two moves by half and by the whole radius, the lift, a
// screenshot after each), the reporter's log against the joystick's rule (where it opens, each
// reported direction and strength, one release 0.1 s after the lift, the texts it set) and the
// screenshots against the knob's place and colour and the HUD's labels.
int PrintHudJoystickEvents(const char* prefix);
int CheckHudJoystickLog(const char* log);
// `shot` is half, full or released.
int CheckHudJoystickFrame(const char* screenshot, const char* shot);
