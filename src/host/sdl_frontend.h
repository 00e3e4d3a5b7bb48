#pragma once
// The SDL2 window: shows the machine's screen about 60 times a second and feeds the PC
// keyboard (key_map.h) and mouse into the keyboard BIOS and the mouse driver.
//
// - The window opens with the first frame, so a run that ends before it (usage, refusals)
//   never flashes one. SDL's video is set up at once, so a missing display is reported
//   before the program starts.
// - The picture is scaled by an integer factor (ZOVI_SCALE) and kept at 640 x 400 aspect in
//   full screen (F11); host mouse positions are mapped back to dots through the same
//   rectangle, so the mouse model always sees dots.
// - The host pointer is hidden over the window while the mouse driver shows its own, which
//   is drawn over the picture (pointer.h).
// - Closing the window ends the run: TakeInput, which runs at the start of Service(), that
//   is between two platform operations, throws ProcessExit{0} as DOS process exit does, and
//   main returns from there.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/frame_pacer.h"
#include "host/key_tracker.h"
#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

class SdlFrontEnd : public machine::Serviced {
 public:
  // Sets up SDL video and attaches to the machine; null with a one-line reason on failure.
  static std::unique_ptr<SdlFrontEnd> Open(machine::Machine& machine, int scale, bool pageUpRollsUp,
                                           std::string& error);
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  void TakeInput() override;
  void Present(uint64_t now) override;
  uint64_t NextDue() const override { return pacer_.NextDue(); }

  // 0 until the first frame opened the window.
  uint32_t windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  int framesShown() const { return framesShown_; }

 private:
  SdlFrontEnd(machine::Machine& machine, int scale, bool pageUpRollsUp);
  void Handle(const SDL_Event& e);
  void HandleWindow(const SDL_WindowEvent& e);
  void MoveMouse(int windowX, int windowY);
  void SetButton(uint8_t button, bool down);
  bool OpenWindow(std::string& error);
  SDL_Rect PictureRect() const;
  void ToggleFullScreen();

  machine::Machine& machine_;
  int scale_;
  KeyTracker keys_;
  FramePacer pacer_;
  std::vector<uint32_t> frame_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool left_ = false, right_ = false;
  bool hostCursorShown_ = true;
  int framesShown_ = 0;
};

}  // namespace zovi::host
