/*
 * Carries SDL window events into the machine's keyboard and mouse, and the machine's screen back
 * into the window. Open sets up video and attaches the object; from then on TakeInput passes
 * queued events to Handle, and Present composes a picture into frame_, compares it with shown_ and
 * draws only if rows differ. Drawing goes through renderer_ and texture_, or, while renderer_ is
 * null, into the window surface. Clearing shown_ is the shared signal that the next frame must be
 * drawn whole. window_ stays null until the first frame is due, so code that can run earlier has
 * to allow for that.
 */
#include "host/sdl_frontend.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "host/app_icon.h"
#include "host/media_control.h"
#include "host/screen_image.h"
#include "host/sdl_renderer_kind.h"
#include "host/wheel.h"
#include "host/window_fit.h"
#include "machine/bios/keyboard.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/process_exit.h"

namespace zovi::host {

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Open(machine::Machine& machine,
                                               const SdlWindowOptions& options,
                                               std::string& error) {
  // SDL counts subsystem starts: this one is balanced by the quit in the destructor. On failure no
  // object exists, so there is nothing to undo.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<SdlFrontEnd>(new SdlFrontEnd(machine, options));
}

SdlFrontEnd::SdlFrontEnd(machine::Machine& machine, const SdlWindowOptions& options)
    : machine_(machine),
      keys_(
          [&machine](uint8_t key, bool down) {
            if (down)
              machine.keyboard().KeyDown(key);
            else
              machine.keyboard().KeyUp(key);
          },
          options.pageUpRollsUp),
      nowPlaying_(machine) {
  // The scale and place are settled before attaching, since the machine may call this object once
  // it is attached.
  PlaceWindow(options);
  machine_.Attach(this);
}

// The scale and place the window opens with, on the first display.
void SdlFrontEnd::PlaceWindow(const SdlWindowOptions& options) {
  SDL_Rect usable{};
  // With fitting off, or when SDL cannot tell the display's area (a nonzero result), place_ keeps
  // its initial value and the window opens centred.
  if (!options.fitDisplay || SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    scale_ = options.scale > 0 ? options.scale : kUnfittedScale;
    return;
  }
  WindowFit fit = FitWindow(options.scale, {usable.x, usable.y, usable.w, usable.h});
  if (fit.lowered)
    std::fprintf(
        stderr,
        "zovi: ZOVI_SCALE=%d does not fit the display's %d x %d: the window opens at scale %d\n",
        options.scale, usable.w, usable.h, fit.scale);
  scale_ = fit.scale;
  place_ = {fit.window.x, fit.window.y};
}

// Detaching comes first, so the machine cannot call an object that is half torn down. Then each
// SDL object goes before the one it was made from: texture, renderer, window. surface_ belongs to
// the window and is not freed here.
SdlFrontEnd::~SdlFrontEnd() {
  machine_.Detach(this);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asking the display for events is a round trip to it; the machine asks for input far more
// often than a person types, so the display is asked every kPumpMs at most. Events already
// queued are taken at every call.
void SdlFrontEnd::TakeInput() {
  uint64_t now = machine_.clock().Now();
  // nextPump_ is at most kPumpMs ahead when set. If it is now further off, the clock has gone
  // back, and waiting for it could leave events unread for long: with nextPump_ at 1004 ms and the
  // clock at 500 ms, 504 < 1004, so the display is asked at once.
  if (now >= nextPump_ || now + machine::MsToSamples(kPumpMs) < nextPump_) {
    SDL_PumpEvents();
    nextPump_ = now + machine::MsToSamples(kPumpMs);
  }
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
}

void SdlFrontEnd::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      throw machine::ProcessExit{0};
    case SDL_KEYDOWN:
      // Repeats of F11 are swallowed, so holding the key switches the screen once.
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (!e.key.repeat) ToggleFullScreen();
        return;
      }
      if (!e.key.repeat && MediaKey(e.key.keysym.scancode)) return;
      keys_.HostDown(e.key.keysym.scancode, e.key.repeat != 0);
      return;
    case SDL_KEYUP:
      keys_.HostUp(e.key.keysym.scancode);
      return;
    case SDL_MOUSEMOTION:
      MoveMouse(e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The event carries its own position, which is set first so that the program sees the press
      // or release at the dot where it happened.
      MoveMouse(e.button.x, e.button.y);
      SetButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    case SDL_MOUSEWHEEL:
      TurnWheel(machine_.keyboard(),
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      return;
    case SDL_WINDOWEVENT:
      HandleWindow(e.window);
      return;
    default:
      return;
  }
}

void SdlFrontEnd::HandleWindow(const SDL_WindowEvent& e) {
  // Once the focus is gone, releases may go to another window, which would leave keys and buttons
  // stuck down in the machine. left_ and right_ are cleared too, or the next button event would
  // send the old state again.
  if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    keys_.ReleaseAll();
    left_ = right_ = false;
    machine_.mouse().SetButtons(false, false);
  } else if (e.event == SDL_WINDOWEVENT_CLOSE) {
    throw machine::ProcessExit{0};
  } else if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             e.event == SDL_WINDOWEVENT_RESTORED) {
    shown_.clear();  // the next frame is presented in full
  }
}

// Returns true for a media key even when media_ is null, so the press is used up here and does not
// reach keys_.
bool SdlFrontEnd::MediaKey(SDL_Scancode code) {
  static constexpr std::pair<SDL_Scancode, MediaAction> kKeys[] = {
      {SDL_SCANCODE_AUDIOPLAY, MediaAction::PlayPause},
      {SDL_SCANCODE_AUDIOSTOP, MediaAction::Stop},
      {SDL_SCANCODE_AUDIONEXT, MediaAction::Next},
      {SDL_SCANCODE_AUDIOPREV, MediaAction::Previous},
  };
  for (auto [key, action] : kKeys) {
    if (key != code) continue;
    if (media_) media_->Do(action);
    return true;
  }
  return false;
}

// Window coordinates to dots through the rectangle the picture is drawn in.
void SdlFrontEnd::MoveMouse(int windowX, int windowY) {
  // Multiplying before dividing keeps the precision. In a picture 1280 wide starting at x 100,
  // window x 740 gives 640 * 640 / 1280 = dot 320; x 40, in the margin, gives -30 and is clamped
  // to 0. The max keeps an empty rectangle from dividing by zero.
  PictureRect r = Picture();
  int x = std::clamp((windowX - r.x) * kScreenWidth / std::max(r.w, 1), 0, kScreenWidth - 1);
  int y = std::clamp((windowY - r.y) * kScreenHeight / std::max(r.h, 1), 0, kScreenHeight - 1);
  machine_.mouse().SetPosition(x, y);
}

// The mouse takes the state of both buttons at once, so the one that did not change is remembered
// here. Other buttons change neither.
void SdlFrontEnd::SetButton(uint8_t button, bool down) {
  if (button == SDL_BUTTON_LEFT)
    left_ = down;
  else if (button == SDL_BUTTON_RIGHT)
    right_ = down;
  machine_.mouse().SetButtons(left_, right_);
}

PictureRect SdlFrontEnd::Picture() const {
  // Before the window exists, the size it will open with stands in. Afterwards the size is asked
  // for at each call, so mouse and drawing follow a resize together.
  int w = kScreenWidth * scale_, h = kScreenHeight * scale_;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return PlacePicture(w, h);
}

void SdlFrontEnd::ToggleFullScreen() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    // Has to be read before the switch: afterwards SDL would report the full screen's place and
    // size.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  shown_.clear();
}

bool SdlFrontEnd::OpenWindow(std::string& error) {
  window_ = SDL_CreateWindow("zovi", place_.x, place_.y, kScreenWidth * scale_,
                             kScreenHeight * scale_, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    return false;
  }
  ShowIcon();
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ && !DrawsInSoftware(renderer_)) return UseRenderer(error);
  // SDL does not allow a window surface alongside a renderer on the same window, so the software
  // renderer must go first. The exchange leaves renderer_ null, which is what selects surface
  // drawing in Present.
  if (renderer_) SDL_DestroyRenderer(std::exchange(renderer_, nullptr));
  // The window's own pixels, not SDL's stand-in for them (a texture on the renderer again).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window_)) return true;
  renderer_ = SDL_CreateRenderer(window_, -1, 0);  // no surface either: the renderer after all
  return UseRenderer(error);
}

// SDL keeps its own copy of the pixels.
void SdlFrontEnd::ShowIcon() {
  std::vector<uint32_t> icon = AppIcon();
  // The surface points at icon's pixels without copying them, so it has to be freed before icon
  // goes out of scope.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.data(), kAppIconSide, kAppIconSide, 32, kAppIconSide * 4, SDL_PIXELFORMAT_RGB888);
  if (!surface) return;  // a window without its icon is still the window
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

bool SdlFrontEnd::UseRenderer(std::string& error) {
  // Without a renderer texture_ stays null, so the one test below reports either failure, with
  // SDL's message for it.
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  if (!texture_) error = std::string("cannot open the window: ") + SDL_GetError();
  return texture_ != nullptr;
}

void SdlFrontEnd::DrawWithRenderer() {
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), kScreenWidth * sizeof(uint32_t));
  // The clear blacks the margins around the picture, which the copy below does not touch.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  PictureRect p = Picture();
  SDL_Rect r{p.x, p.y, p.w, p.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &r);
  SDL_RenderPresent(renderer_);
}

// The rows that changed, scaled into the window's pixels; the whole window when it needs
// it. A surface of another pixel format, or a window too small for the picture, takes
// SDL's scaled blit of the whole picture.
void SdlFrontEnd::DrawToSurface(const std::vector<RowBand>& changed) {
  SDL_Surface* surface = surface_;
  if (!surface) return;
  PictureRect p = Picture();
  bool all = shown_.empty();
  if (all) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  // Copying rows directly needs a whole-number factor, a picture that lies inside the surface, and
  // 32-bit pixels with the colours placed as in frame_.
  bool direct = p.factor > 0 && p.x + p.w <= surface->w && p.y + p.h <= surface->h &&
                (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                 surface->format->format == SDL_PIXELFORMAT_ARGB8888);
  if (!direct) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        frame_.data(), kScreenWidth, kScreenHeight, 32, kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Rect r{p.x, p.y, p.w, p.h};
    if (picture) SDL_BlitScaled(picture, nullptr, surface, &r);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  std::vector<SDL_Rect> rects;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  for (RowBand band : changed) {
    CopyScaled(frame_.data(), band, p, static_cast<uint8_t*>(surface->pixels), surface->pitch);
    // band.last is one past the band's end. At factor 2, a band from 10 to 12 becomes a rectangle
    // 20 pixels below the picture's top and 4 high.
    rects.push_back({p.x, p.y + band.first * p.factor, p.w, (band.last - band.first) * p.factor});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // After a full fill the margins have changed as well, and the row rectangles would not cover
  // them.
  if (all)
    SDL_UpdateWindowSurface(window_);
  else
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void SdlFrontEnd::UpdateTitle() {
  std::string title = nowPlaying_.Title();
  // Saves a call to the window system on every frame whose title is the same.
  if (title == title_) return;
  title_ = std::move(title);
  SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlFrontEnd::Present(uint64_t now) {
  if (!pacer_.Due(now)) return;
  // Noted before the picture is compared, so frames that turn out unchanged are paced as well.
  pacer_.Shown(now);
  if (!window_) {
    std::string error;
    if (!OpenWindow(error)) {
      std::fprintf(stderr, "zovi: %s\n", error.c_str());
      throw machine::ProcessExit{1};
    }
  }
  // Done ahead of the return for an unchanged picture, so a new song is named even while the
  // screen stands still.
  UpdateTitle();
  ScreenImage(machine_, now, frame_);
  bool pointer = machine_.mouse().PointerShown();
  // The two pointers should be opposites; equal flags mean that the host's has to be switched.
  if (pointer == hostCursorShown_) {
    SDL_ShowCursor(pointer ? SDL_DISABLE : SDL_ENABLE);
    hostCursorShown_ = !pointer;
  }
  if (!renderer_) {
    // A resized window gets new pixels, which hold nothing yet.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface != surface_) shown_.clear();
    surface_ = surface;
  }
  std::vector<RowBand> changed = ChangedRows(frame_, shown_);
  if (changed.empty()) return;
  if (renderer_)
    DrawWithRenderer();
  else
    DrawToSurface(changed);
  std::swap(shown_, frame_);  // the next picture is composed over the older one
  ++framesShown_;
}

}  // namespace zovi::host
