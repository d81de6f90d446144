/*
 * Brings the client core up in a fixed order and serves the development keys. startUpCore() sets
 * clocks, network limits and search paths first, then installs the error handler and runs the
 * remaining steps through runUnderErrorHandler(). loadStartUpTables() signals a failed table with
 * StartUpAlreadyReported, which that wrapper passes on without a second report. Keys travel from
 * installDebugKeys() through the release listener to handleDebugKey(), and PUBLISH is tested at
 * both ends.
 */
#include "core/startup.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "arena/pvp_validator_connection.h"
#include "core/error_handler.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_ui.h"
#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "devtools/game_scene.h"
#include "platform/base/error.h"
#include "platform/net/http.h"
#include "platform/net/io_loop.h"
#include "platform/render/texture.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"
#include "ui/common_dialogs.h"
#include "platform/sys/timefmt.h"

using nlohmann::json;

namespace {

// Written by hand beside the switch in handleDebugKey(), so a changed key must be changed here
// too; Q, W and R act but are not listed.
const char* const kHelp =
    "1.调速:\n  键盘-数字1    原速\n  键盘-数字2    1/2速\n  键盘-数字3    2倍速\n"
    "  键盘-数字4    10倍速\n  键盘-数字0    暂停\n2.存档/读档:\n  键盘-数字s    存档\n"
    "  键盘-数字l    读档\n3.查看内存:\n  键盘-内存F1   查看内存中纹理缓存的数据\n0.帮助\n"
    "  键盘-数字h    帮助";

void setTimeScale(double scale, const char* text) {
  TIMESCALE = scale;
  tw::Director::getInstance()->setTimeScale(static_cast<float>(TIMESCALE));
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// Keys S and L: the snapshot name from the input dialog, then the request; the toast tells
// how it went (a refusal shows the server's message first, from the channel).
void askForSnapshot(const char* title, const char* placeholder, bool save) {
  auto* scene = tw::Director::getInstance()->getRunningScene();
  if (!scene) return;
  auto dialog = CommonInputDialogLayer::create(
      title, placeholder,
      [save](const std::string& name) {
        if (save) {
          netRequest_SaveAccount(name, [](const json&, bool ok) {
            netUi().toast(ok ? "存档成功" : "存档失败", "");
          });
        } else {
          netRequest_ReplaceAccount(name, [](const json&, bool ok) {
            netUi().toast(ok ? "读档成功，请立即重启游戏" : "读档失败", "");
          });
        }
      },
      "ok", "cancel");
  dialog->setName(save ? "SaveAccountDialog" : "ReplaceAccountDialog");
  scene->addChild(dialog, UI_ZORDER);
}

}  // namespace

const char* debugHelpText() { return kHelp; }

void setupSearchPaths(const std::string& resRoot) {
  auto& files = tw::Files::instance();
  std::string root = resRoot;
  // An empty root stays empty, so the second path becomes "ui" and not "/ui".
  if (!root.empty() && root.back() != '/') root += '/';
  files.addSearchPath(root);
  files.addSearchPath(root + "ui");
  const std::string update = files.writablePath() + "update";
  // Each of these goes in front of what is already there, so the last one added, res/ui, is
  // searched first; swapping the two lines would swap their rank.
  files.addSearchPath(update + "/res", true);
  files.addSearchPath(update + "/res/ui", true);
}

void startUpCore(const tw::Settings& settings, const std::string& resRoot) {
  initGlobalVarsFromSettings(settings);
  // Tests and previews fix every clock seed with one whole number; anything else is the clock.
  // A test setting: the system clock moved by whole seconds (a run "at another hour").
  const auto* shift = settings.find("wallClockShiftSeconds");
  // Anything but a whole number counts as no shift; -3600 becomes -3600000 ms, one hour back.
  const std::int64_t shiftMs = shift && shift->is_number_integer() ? shift->get<std::int64_t>() * 1000 : 0;
  // The shift is added to the running system clock, so time still moves. Without one, an empty
  // function clears any clock left by an earlier call.
  if (shiftMs != 0) tw::setWallClock([shiftMs] { return tw::systemNowMs() + shiftMs; });
  else tw::setWallClock({});
  // Comes after the shift because it must win: it replaces the wall clock with a constant, so time
  // stands still.
  if (const auto* seed = settings.find("fixedClockSeed"); seed && seed->is_number_integer()) {
    setFixedClockSeed(seed->get<long long>());
    // The clocks the screens show (the world map's, the mail's ages) stand at that second too.
    const std::int64_t fixedMs = seed->get<long long>() * 1000;
    tw::setWallClock([fixedMs] { return fixedMs; });
  } else {
    setFixedClockSeed(std::nullopt);
  }
  setNetTimeouts(settings.getInt("httpConnectTimeoutMs", 5000),
                 settings.getInt("httpTimeoutMs", 20000));
  setNetDiagnostics(settings.getBool("netDiagnostics", !PUBLISH));
  setupSearchPaths(resRoot);
  installErrorHandler();
  // This wrapper reports only the steps inside it; an exception from the lines above goes straight
  // to the caller of startUpCore().
  runUnderErrorHandler([] {
    seedStandardRandom();
    TIMESCALE = 1;
    auto* director = tw::Director::getInstance();
    director->setTimeScale(static_cast<float>(TIMESCALE));
    // Requests, then the websocket and TCP links (validator, debug link) on the shared loop.
    director->addFrameHook([] {
      netHttpClient().poll();
      tw::IoLoop::shared().poll();
    });
    // The arena's battle validator keeps its connection open for the whole run.
    startValidatorConnection();
  });
}

void runUnderErrorHandler(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const StartUpAlreadyReported&) {
    // This clause must stay above the next one: the type derives from std::runtime_error, so the
    // std::exception clause would otherwise catch it and report it again.
    throw;
  } catch (const std::exception& e) {
    G_TRACKBACK(e.what(), tw::contextTrace());
    throw;
  } catch (...) {
    G_TRACKBACK("unknown error during start-up", tw::contextTrace());
    throw;
  }
}

void loadStartUpTables() {
  auto load = [](AbstractConf& table, const char* file) {
    if (table.load()) return;
    // The table has told the error handler which file failed; stop start-up without a
    // second report.
    throw StartUpAlreadyReported(table.lastError().empty() ? std::string("cannot load ") + file
                                                       : table.lastError());
  };
  // The first failure throws, so when BuffType cannot be read artResIndex is not tried. The
  // shared() instances are filled here, which keeps the tables loaded after the return.
  load(BuffTypeConf::shared(), "conf/BuffType.json");
  load(ArtResIndexConf::shared(), "conf/artResIndex.json");
}

bool handleDebugKey(tw::KeyCode key) {
  if (PUBLISH) return false;
  switch (key) {
    case tw::KeyCode::Digit1: setTimeScale(1, "游戏速度-正常"); return true;
    case tw::KeyCode::Digit2: setTimeScale(0.5, "游戏速度-0.5×"); return true;
    case tw::KeyCode::Digit3: setTimeScale(2, "游戏速度-2×"); return true;
    case tw::KeyCode::Digit4: setTimeScale(10, "游戏速度-10×"); return true;
    // Close to a stop but not zero: ten real seconds move the game by one millisecond, and
    // dividing by the scale stays possible.
    case tw::KeyCode::Digit0: setTimeScale(0.0001, "游戏暂停"); return true;
    case tw::KeyCode::Q: netRequest_GetAllResource(1); return true;
    case tw::KeyCode::W: netRequest_GetAllResource(0); return true;
    case tw::KeyCode::S: askForSnapshot("保存当前进度", "请输入存档名", true); return true;
    case tw::KeyCode::L: askForSnapshot("读取进度", "请输入要读取的存档名", false); return true;
    case tw::KeyCode::R: tw::Director::getInstance()->replaceScene(GameScene::create()); return true;
    case tw::KeyCode::F1: {
      const std::string info = tw::TextureCache::getInstance().getCachedTextureInfo();
      // Written by length and not as a format string, so a percent sign in the report prints as it
      // is.
      std::fwrite(info.data(), 1, info.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
      return true;
    }
    case tw::KeyCode::H: netUi().toast(kHelp, "1"); return true;
    default: return false;
  }
}

// The listener is registered with a fixed priority and no node, so it is not bound to a scene
// here. Each call adds one more listener.
void addKeyReleaseListener(std::function<void(tw::KeyCode)> onRelease) {
  auto listener = tw::EventListenerKeyboard::create();
  listener->onKeyReleased = [onRelease = std::move(onRelease)](tw::KeyCode key,
                                                               const tw::InputEvent&) {
    onRelease(key);
  };
  tw::Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
}

void installDebugKeys() {
  if (!PUBLISH) addKeyReleaseListener([](tw::KeyCode key) { handleDebugKey(key); });
}
