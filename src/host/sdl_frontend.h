#pragma once
// The SDL2 window: shows the machine's screen about 60 times a second and feeds the PC
// keyboard (key_map.h) and mouse into the keyboard BIOS and the mouse driver.
//
// - The window opens with the first frame, so a run that ends before it (usage, refusals)
//   never flashes one. SDL's video is set up at once, so a missing display is reported
//   before the program starts.
// - The picture is scaled by an integer factor, the largest that fits the display unless
//   ZOVI_SCALE asks for one (window_fit.h), and kept at 640 x 400 aspect in full screen (F11); host
//   mouse positions are mapped back to dots through the same rectangle (window_picture.h), so the
//   mouse model always sees dots. Leaving full screen puts the window back at the size and place it
//   had, which a desktop without a window manager does not do by itself.
// - A frame is presented only when the picture changed or the window needs it (shown,
//   resized, exposed). When the renderer draws on the CPU (sdl_renderer_kind.h) it is
//   given up for the window's own pixels, into which the rows that changed are copied by
//   the integer factor: no texture is scaled, and only the changed rows go to the display.
// - The title names the song playing (now_playing.h); the window has zovi's icon
//   (app_icon.h).
// - The mouse wheel moves the list's cursor a row per notch (wheel.h).
// - The keyboard's media keys (play/pause, stop, next, previous) do what the desktop's media
//   player interface does (media_control.h).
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
#include "host/now_playing.h"
#include "host/window_picture.h"
#include "machine/serviced.h"

namespace zovi::machine {
class Machine;
}

namespace zovi::host {

class MediaControl;

struct SdlWindowOptions {
  int scale = 0;  // ZOVI_SCALE; 0: the largest that fits
  // false: the factor as given, wherever the window lands (SDL's offscreen display is
  // 1024 x 768, smaller than a window at 2).
  bool fitDisplay = true;
  bool pageUpRollsUp = false;  // ZOVI_ROLL_UP=pageup
};

class SdlFrontEnd : public machine::Serviced {
 public:
  static constexpr uint64_t kPumpMs = 4;    // how often the display is asked for events
  static constexpr int kUnfittedScale = 2;  // no display area to fit: the factor

  // Sets up SDL video, chooses the scale and attaches to the machine; null with a one-line
  // reason on failure. A ZOVI_SCALE lowered to fit is told on standard error.
  static std::unique_ptr<SdlFrontEnd> Open(machine::Machine& machine,
                                           const SdlWindowOptions& options, std::string& error);
  ~SdlFrontEnd() override;
  SdlFrontEnd(const SdlFrontEnd&) = delete;
  SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

  void TakeInput() override;
  void Present(uint64_t now) override;
  uint64_t NextDue() const override { return pacer_.NextDue(); }
  // Where the media keys go; null: nowhere.
  void SetMediaControl(MediaControl* media) { media_ = media; }

  // 0 until the first frame opened the window.
  uint32_t windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  // Frames presented: only those whose picture changed, or that the window needed.
  int framesShown() const { return framesShown_; }
  // The picture goes into the window's own pixels rather than through a renderer.
  bool drawsToSurface() const { return window_ && !renderer_; }

 private:
  SdlFrontEnd(machine::Machine& machine, const SdlWindowOptions& options);
  void PlaceWindow(const SdlWindowOptions& options);
  void Handle(const SDL_Event& e);
  void HandleWindow(const SDL_WindowEvent& e);
  bool MediaKey(SDL_Scancode code);
  void MoveMouse(int windowX, int windowY);
  void SetButton(uint8_t button, bool down);
  bool OpenWindow(std::string& error);
  bool UseRenderer(std::string& error);
  void ShowIcon();
  PictureRect Picture() const;
  void ToggleFullScreen();
  void DrawWithRenderer();
  void DrawToSurface(const std::vector<RowBand>& changed);
  void UpdateTitle();

  machine::Machine& machine_;
  MediaControl* media_ = nullptr;
  int scale_ = kUnfittedScale;
  SDL_Point place_{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED)};
  KeyTracker keys_;
  FramePacer pacer_;
  NowPlaying nowPlaying_;
  std::vector<uint32_t> frame_;
  std::vector<uint32_t> shown_;  // the picture presented last; empty: present in full
  std::string title_;
  SDL_Rect windowed_{};  // the window's place and size before full screen
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels last drawn into
  bool left_ = false, right_ = false;
  bool hostCursorShown_ = true;
  int framesShown_ = 0;
  uint64_t nextPump_ = 0;
};

}  // namespace zovi::host
