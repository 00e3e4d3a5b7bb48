/*
 * Decides whether drawing costs CPU time, from the renderer's own flag and name first and then,
 * for OpenGL, from the driver's renderer string. A failed query counts as not software.
 */
#include "host/sdl_renderer_kind.h"

#include <cstring>
#include <initializer_list>

namespace zovi::host {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

bool SoftwareGl() {
  // glGetString needs a current context, so this asks only once one exists.
  if (!SDL_GL_GetCurrentContext()) return false;
  auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* s = reinterpret_cast<const char*>(name);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(s, soft)) return true;
  return false;
}

}  // namespace

bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
  // Six characters compared, so "opengles2" matches as well as "opengl".
  if (std::strncmp(info.name, "opengl", 6) == 0) return SoftwareGl();
  return false;
}

}  // namespace zovi::host
