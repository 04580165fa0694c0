#pragma once
// Input: keys a backend reports (Escape on desktop, the back key on a phone), read by frame.
//   PressKey(key)     the backend saw the key go down (between frames, or from a test)
//   ReleaseKey(key)   the key went up
//   GetKeyDown(key)   true during the one frame after the press (the frame that follows it)
//   GetKey(key)       true while the key is held
// Pressing during a frame counts for the next frame, so a reader that polls once per frame in
// Update sees each press exactly once. State is forgotten when an engine shuts down. Main thread only.
namespace platform::Input {

enum class KeyCode { Escape };

void PressKey(KeyCode key);
void ReleaseKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKey(KeyCode key);

}  // namespace platform::Input
