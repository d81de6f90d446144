// tarnwick: the client's entry point. Settings, the core's start-up, the hooks the engine's
// widgets call, the SDK bridge and the keys, then the first scene of the build setting.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arena/ranklist_scene.h"
#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/sdk_bridge.h"
#include "core/startup.h"
#include "data/game_data.h"
#include "devtools/game_scene.h"
#include "heroes/technology_tree_layer.h"
#include "heroes/cart_role_layer.h"
#include "heroes/experience_layer.h"
#include "heroes/role_collect_layer.h"
#include "economy/buy_screens.h"
#include "taskhall/collect_task_install.h"
#include "taskhall/task_hall_install.h"
#include "platform/audio/audio.h"
#include "platform/net/http.h"
#include "platform/net/io_loop.h"
#include "platform/render/application.h"
#include "platform/render/font.h"
#include "platform/render/resources.h"
#include "platform/scene/director.h"
#include "platform/sys/device.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_preview.h"
#include "platform/ui/text_field.h"
#include "ui/guide_model.h"
#include "ui/kit_net_ui.h"

namespace {

// The layers of settings the command line asked for, as Settings::load reads them.
std::vector<std::string> settingArgs(const tw::AppOptions& options) {
  std::vector<std::string> args;
  if (!options.settingsFile.empty()) args.insert(args.end(), {"--settings", options.settingsFile});
  for (const auto& kv : options.settingOverrides) args.insert(args.end(), {"--set", kv});
  if (!options.target.empty()) args.insert(args.end(), {"--target", options.target});
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  tw::AppOptions options;
  std::string error;
  switch (tw::parseCommandLine(argc, argv, options, error)) {
    case tw::ParseOutcome::Help:
      std::fputs(tw::usageText(argv[0]).c_str(), stdout);
      return 0;
    case tw::ParseOutcome::Error:
      std::fprintf(stderr, "%s\n%s", error.c_str(), tw::usageText(argv[0]).c_str());
      return 2;
    case tw::ParseOutcome::Run: break;
  }

  auto& settings = tw::Settings::instance();
  if (!settings.load(settingArgs(options), "", &error)) {
    std::fprintf(stderr, "settings: %s\n", error.c_str());
    return 2;
  }
  const std::string writable = settings.getString("writableFolder");
  if (!writable.empty()) tw::Files::instance().setWritablePath(writable);
  const std::string target = settings.getString("target");
  if (!target.empty() && !tw::Device::instance().setTarget(target)) {
    std::fprintf(stderr, "unknown target %s\n", target.c_str());
    return 2;
  }
  const std::string font = settings.getString("fontPath");
  if (!font.empty() && std::filesystem::exists(font)) tw::setDefaultFontPath(font);

  // Images, shaders and fonts are found through the files search path first.
  tw::setPathResolver([](const std::string& name) {
    std::string path = tw::Files::instance().resolve(name);
    return path.empty() ? tw::defaultResolvePath(name) : path;
  });
  const std::string resRoot =
      std::filesystem::path(tw::Settings::defaultSettingsFile()).parent_path().string();
  // From here on every step runs under the global error handler: a failure is reported and
  // the run ends without the steps after it.
  try {
    startUpCore(settings, resRoot);
    runUnderErrorHandler([&] {
      installKitNetUi();
      installGuideSaveSender();  // finished guide steps are saved with "SaveGuideStep"
      installTechnologyTree();   // the world map's tech tree button opens the tree
      installHeroPages();        // the hero detail page other screens open
      installExperienceLayer();  // the world map's collection button opens the book
      installRoleCollectLayer();  // the world map's affinity button opens the hero collection
      installBuyScreens();       // the purchase dialogs the counters, tips and lucky-coin buttons open
      installTaskHall();         // the reward pages' task operations over the task model
      installCollectAndTrialScreens();  // the hall's collection tasks and hot-spring trial
      installRankLists();        // the rank lists the arena and the task hall open

      auto& audio = tw::Audio::instance();
      audio.setMusicVolume(0.8f);
      audio.setEffectsVolume(1.f);
      tw::ui::setClickSoundHook(
          [](const std::string& file) { tw::Audio::instance().playEffect(file); });
      tw::ui::setImeHook([](bool open) {
        if (open) {
          SDL_StartTextInput();
        } else {
          SDL_StopTextInput();
        }
      });

      // Two tables every battle and effect reads at once stay loaded for the whole run.
      loadStartUpTables();

      if (IS_USE_PLUGIN) {
        GameData::getInstance().initPlugin(PluginSettings::fromSettings(settings));
        addKeyReleaseListener([](tw::KeyCode key) {
          if (key != tw::KeyCode::Back) return;
          if (auto bridge = PluginChannel::shared()) bridge->exit();
        });
      }
      installDebugKeys();
    });
  } catch (...) {
    return 1;
  }

  tw::Application app(options);
  // A headless scripted run holds its clock while a request is out (see Application).
  app.setNetworkHold({[] { return netHttpClient().pending() > 0; },
                      [](int ms) {
                        netHttpClient().wait(ms);
                        tw::IoLoop::shared().poll();
                      }});
  const std::string layout = options.layout;
  return app.run([layout]() -> std::shared_ptr<tw::Scene> {
    if (!layout.empty()) return tw::ui::makeLayoutPreviewScene(layout);
    std::shared_ptr<tw::Scene> first;
    runUnderErrorHandler([&] {
      if (PUBLISH) {
        first = BeginScene::create();
      } else {
        first = GameScene::create();
      }
    });
    return first;
  });
}
