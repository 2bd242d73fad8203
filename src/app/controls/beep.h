#pragma once
// The default beep of the edit controls, counted so that tests can tell a
// refused key that beeps from one refused silently.
namespace kv {
void MessageBeep();
int BeepCount();
}  // namespace kv
