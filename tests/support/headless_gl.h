// What every game test program that draws shares: the resource folder and one headless GL
// context with its backend (1334 x 750 pixels, one design point a pixel), made on first use
// and kept for the whole program, so fixtures of one program never hold two contexts.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"

namespace testsupport {

inline std::string resDir() {
  if (const char* res = std::getenv("TW_RES_DIR")) return res;
  return std::string(TW_SOURCE_DIR) + "/res";
}

inline tw::GLBackend& headlessGl() {
  static std::unique_ptr<tw::GLContext> ctx;
  static std::unique_ptr<tw::GLBackend> backend;
  if (!ctx) {
    std::string err;
    ctx = tw::GLContext::create(tw::ContextOptions{}, &err);
    if (!ctx) throw std::runtime_error("no headless GL context: " + err);
    backend = std::make_unique<tw::GLBackend>(1334, 750);
  }
  return *backend;
}

/// Writes a 1334 x 750 RGBA frame as TW_SHOTS/name.ppm (binary PPM, alpha dropped) when TW_SHOTS
/// names a folder.
inline void maybeShot(const std::vector<uint8_t>& px, const std::string& name) {
  const char* dir = std::getenv("TW_SHOTS");
  if (!dir) return;
  std::ofstream f(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
  f << "P6\n1334 750\n255\n";
  for (int y = 0; y < 750; ++y)
    for (int x = 0; x < 1334; ++x) f.write(reinterpret_cast<const char*>(&px[(y * 1334 + x) * 4]), 3);
}

}  // namespace testsupport
