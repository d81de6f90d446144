#include "core/startup.h"

#include <cstdio>

#include "core/error_handler.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_ui.h"
#include "core/net_wrappers.h"
#include "core/utils.h"
#include "platform/net/http.h"
#include "platform/net/io_loop.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "platform/sys/settings.h"

namespace {

const char* const kHelp =
    "1.调速:\n  键盘-数字1    原速\n  键盘-数字2    1/2速\n  键盘-数字3    2倍速\n"
    "  键盘-数字4    10倍速\n  键盘-数字5    暂停\n2.存档/读档:\n  键盘-数字s    存档\n"
    "  键盘-数字l    读档\n3.查看内存:\n  键盘-内存F1   查看内存中纹理缓存的数据\n0.帮助\n"
    "  键盘-数字h    帮助";

void setTimeScale(double scale, const char* text) {
  TIMESCALE = scale;
  tw::Director::getInstance()->setTimeScale(static_cast<float>(TIMESCALE));
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

void setupSearchPaths(const std::string& resRoot) {
  auto& files = tw::Files::instance();
  std::string root = resRoot;
  if (!root.empty() && root.back() != '/') root += '/';
  files.addSearchPath(root);
  files.addSearchPath(root + "ui");
  const std::string update = files.writablePath() + "update";
  files.addSearchPath(update + "/res", true);
  files.addSearchPath(update + "/res/ui", true);
}

void startUpCore(const tw::Settings& settings, const std::string& resRoot) {
  initGlobalVarsFromSettings(settings);
  setNetTimeouts(settings.getInt("httpConnectTimeoutMs", 5000),
                 settings.getInt("httpTimeoutMs", 20000));
  setNetDiagnostics(settings.getBool("netDiagnostics", !PUBLISH));
  setupSearchPaths(resRoot);
  seedStandardRandom();
  installErrorHandler();
  TIMESCALE = 1;
  auto* director = tw::Director::getInstance();
  director->setTimeScale(static_cast<float>(TIMESCALE));
  // Requests, then the websocket and TCP links (validator, debug link) on the shared loop.
  director->addFrameHook([] {
    netHttpClient().poll();
    tw::IoLoop::shared().poll();
  });
}

bool handleDebugKey(tw::KeyCode key) {
  if (PUBLISH) return false;
  switch (key) {
    case tw::KeyCode::Digit1: setTimeScale(1, "游戏速度-正常"); return true;
    case tw::KeyCode::Digit2: setTimeScale(0.5, "游戏速度-0.5×"); return true;
    case tw::KeyCode::Digit3: setTimeScale(2, "游戏速度-2×"); return true;
    case tw::KeyCode::Digit4: setTimeScale(10, "游戏速度-10×"); return true;
    case tw::KeyCode::Digit0: setTimeScale(0.0001, "游戏暂停"); return true;
    case tw::KeyCode::Q: netRequest_GetAllResource(1); return true;
    case tw::KeyCode::W: netRequest_GetAllResource(0); return true;
    case tw::KeyCode::H: netUi().toast(kHelp, "1"); return true;
    default: return false;
  }
}
