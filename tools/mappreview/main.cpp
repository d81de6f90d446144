// tw-map-preview: pictures of the tutorial map's scene from fixed seeds, headless. Writes
// map_revealed.png (every cell revealed, the squad on its entrance) and map_minimap.png (the
// same with the minimap open) into the folder given (default "out").
//
//   build/tools/tw-map-preview [--res DIR] [--out DIR]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "devtools/map_preview.h"
#include "map/scene/map_scene.h"
#include "map/scene/small_map_layer_new.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/scene/director.h"
#include "platform/scene/render_queue.h"
#include "platform/sys/files.h"

namespace {

// Renders one map scene headless and saves it at three moments: after entry, with the cells
// revealed, and with the minimap touched. Options and environment come first, then the GL context,
// the backend and the run, and only then the scene. The scene changes only through director steps,
// so each picture follows a fixed number of them. Exit code 2 means bad arguments and 1 a failure
// while running.
constexpr const char* kUsage =
    "usage: tw-map-preview [--res DIR] [--out DIR]\n"
    "  Draws the tutorial map's scene from fixed seeds, headless, and writes\n"
    "  map_entry.png, map_revealed.png and map_minimap.png into the output folder.\n"
    "  --res DIR   the resource folder (default: the source tree's res)\n"
    "  --out DIR   the output folder (default: out)\n"
    "  --help      this text\n";

}  // namespace

int main(int argc, char** argv) {
  std::string res = TW_SOURCE_DIR "/res", out = "out";
  std::string login = TW_SOURCE_DIR "/tools/localserver/world/Login.json";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool takesValue = a == "--res" || a == "--out";
    if (!takesValue) {
      std::fprintf(stderr, "tw-map-preview: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
    // Checked before argv[++i] below, so an option given last without its value is reported
    // instead of being read past the end.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tw-map-preview: %s needs a value\n%s", a.c_str(), kUsage);
      return 2;
    }
    (a == "--res" ? res : out) = argv[++i];
  }
  // The final 0 keeps a value that is already set, so the caller's environment wins over these
  // defaults. They are set before the context is created.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("TW_RES_DIR", res.c_str(), 0);  // the images too, from any working directory
  std::string err;
  auto ctx = tw::GLContext::create(tw::ContextOptions{}, &err);
  if (!ctx) {
    std::fprintf(stderr, "no GL context: %s\n", err.c_str());
    return 1;
  }
  tw::GLBackend gfx(1334, 750);
  if (!mappreview::startRun(res, login, &err)) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  auto* director = tw::Director::getInstance();
  auto scene = MapScene::create(0);
  if (!scene) return 1;
  director->runWithScene(scene);
  // Ten steps of 1/60 s advance the scene by about 0.17 s before the first picture.
  for (int i = 0; i < 10; ++i) director->step(1 / 60.f);
  tw::RenderQueue q;
  // Renders the current state without advancing it, creates the output folder if needed and prints
  // the path of the saved picture. On failure it reports the path and returns false, which ends
  // the program.
  auto shot = [&](const std::string& name) {
    director->render(q, gfx);
    const std::string path = out + "/" + name;
    if (!tw::Files::instance().makeDirs(out) || !gfx.saveScreenshot(path, &err)) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), err.c_str());
      return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
  };
  if (!shot("map_entry.png")) return 1;
  mappreview::revealAll(*scene);
  // Half a second of scene time for the reveal to show.
  for (int i = 0; i < 30; ++i) director->step(1 / 60.f);
  if (!shot("map_revealed.png")) return 1;
  // A touch at (1314, 730), 20 units inside the far edges of the 1334 by 750 view, passed straight
  // to the minimap layer.
  scene->miniMap->handleTouchBegan(tw::Vec2{1334 - 20, 750 - 20});
  for (int i = 0; i < 30; ++i) director->step(1 / 60.f);
  if (!shot("map_minimap.png")) return 1;
  // Done while the backend and GL context still exist, as these locals are destroyed only on
  // return.
  director->reset();
  return 0;
}
