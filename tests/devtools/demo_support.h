// Fixture of the demo and maze tests: the UI kit fixture (headless GL, the shipped res/, the
// manual clock, touches through the director) plus pictures written when TW_SHOTS names a folder.
#pragma once
#include <filesystem>

#include "../ui/kit_test_support.h"

namespace demotest {

class DemoTest : public kittest::KitTest {
 protected:
  void drag(tw::Vec2 from, tw::Vec2 to) {
    press(from);
    move(to);
  }
  /// Renders the running scene and writes TW_SHOTS/name (PNG) when TW_SHOTS is set.
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    renderFrame();
    std::string why;
    EXPECT_TRUE(gl().saveScreenshot(std::string(dir) + "/" + name, &why)) << why;
  }
  /// RGB of a design point of a rendered frame (origin bottom-left).
  std::array<int, 3> pixelAt(const std::vector<uint8_t>& px, tw::Vec2 p) const {
    const int x = static_cast<int>(p.x), y = 749 - static_cast<int>(p.y);
    const size_t i = (static_cast<size_t>(y) * 1334 + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
};

}  // namespace demotest
