#include "host/sdl_frontend.h"

#include <algorithm>
#include <cstdio>

#include "host/screen_image.h"
#include "machine/bios/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse/mouse.h"
#include "machine/process_exit.h"

namespace zovi::host {

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Open(machine::Machine& machine, int scale,
                                               bool pageUpRollsUp, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<SdlFrontEnd>(new SdlFrontEnd(machine, scale, pageUpRollsUp));
}

SdlFrontEnd::SdlFrontEnd(machine::Machine& machine, int scale, bool pageUpRollsUp)
    : machine_(machine),
      scale_(scale),
      keys_(
          [&machine](uint8_t key, bool down) {
            if (down)
              machine.keyboard().KeyDown(key);
            else
              machine.keyboard().KeyUp(key);
          },
          pageUpRollsUp) {
  machine_.Attach(this);
}

SdlFrontEnd::~SdlFrontEnd() {
  machine_.Detach(this);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlFrontEnd::TakeInput() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void SdlFrontEnd::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      throw machine::ProcessExit{0};
    case SDL_KEYDOWN:
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (!e.key.repeat) ToggleFullScreen();
        return;
      }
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
      MoveMouse(e.button.x, e.button.y);
      SetButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    case SDL_WINDOWEVENT:
      HandleWindow(e.window);
      return;
    default:
      return;
  }
}

void SdlFrontEnd::HandleWindow(const SDL_WindowEvent& e) {
  if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    keys_.ReleaseAll();
    left_ = right_ = false;
    machine_.mouse().SetButtons(false, false);
  } else if (e.event == SDL_WINDOWEVENT_CLOSE) {
    throw machine::ProcessExit{0};
  }
}

// Window coordinates to dots through the rectangle the picture is drawn in.
void SdlFrontEnd::MoveMouse(int windowX, int windowY) {
  SDL_Rect r = PictureRect();
  int x = std::clamp((windowX - r.x) * kScreenWidth / std::max(r.w, 1), 0, kScreenWidth - 1);
  int y = std::clamp((windowY - r.y) * kScreenHeight / std::max(r.h, 1), 0, kScreenHeight - 1);
  machine_.mouse().SetPosition(x, y);
}

void SdlFrontEnd::SetButton(uint8_t button, bool down) {
  if (button == SDL_BUTTON_LEFT)
    left_ = down;
  else if (button == SDL_BUTTON_RIGHT)
    right_ = down;
  machine_.mouse().SetButtons(left_, right_);
}

// The largest integer multiple of 640 x 400 that fits the window (at least the window's own
// size when that is smaller), centred.
SDL_Rect SdlFrontEnd::PictureRect() const {
  int w = kScreenWidth * scale_, h = kScreenHeight * scale_;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  int factor = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
  int pw = std::min(w, kScreenWidth * factor), ph = std::min(h, kScreenHeight * factor);
  return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void SdlFrontEnd::ToggleFullScreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlFrontEnd::OpenWindow(std::string& error) {
  window_ = SDL_CreateWindow("zovi", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale_, kScreenHeight * scale_, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
  if (!texture_) error = std::string("cannot open the window: ") + SDL_GetError();
  return texture_ != nullptr;
}

void SdlFrontEnd::Present(uint64_t now) {
  if (!pacer_.Due(now)) return;
  pacer_.Shown(now);
  if (!window_) {
    std::string error;
    if (!OpenWindow(error)) {
      std::fprintf(stderr, "zovi: %s\n", error.c_str());
      throw machine::ProcessExit{1};
    }
  }
  ScreenImage(machine_, now, frame_);
  bool pointer = machine_.mouse().PointerShown();
  if (pointer == hostCursorShown_) {
    SDL_ShowCursor(pointer ? SDL_DISABLE : SDL_ENABLE);
    hostCursorShown_ = !pointer;
  }
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), kScreenWidth * sizeof(uint32_t));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect r = PictureRect();
  SDL_RenderCopy(renderer_, texture_, nullptr, &r);
  SDL_RenderPresent(renderer_);
  ++framesShown_;
}

}  // namespace zovi::host
