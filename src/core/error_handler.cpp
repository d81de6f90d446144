/*
 * Turns an error and its stack into one masked report, which is either sent over the game channel
 * or printed and shown as a toast. installErrorHandler routes the engine's errors into
 * G_TRACKBACK, and g_inHandler marks a report in progress, so that a failure while reporting
 * cannot recurse.
 */
#include "core/error_handler.h"

#include <cstdio>
#include <exception>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_ui.h"
#include "platform/base/error.h"

namespace {

void replaceAll(std::string& s, const std::string& what, const char* with) {
  // An empty search text would match at every position and the loop would not end. Searching on
  // after the inserted text ends it even when the secret is itself "*".
  if (what.empty()) return;
  const std::string w(with);
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + w.size())) {
    s.replace(p, what.size(), w);
  }
}

std::string masked(std::string text) {
  replaceAll(text, TOKEN, "***");
  replaceAll(text, PASSWORD, "***");
  return text;
}

void printLine(const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed at once, so the line is out even if the process dies right after.
  std::fflush(stdout);
}

bool g_inHandler = false;

}  // namespace

std::string G_TRACKBACK(const std::string& message, const std::string& traceback) {
  if (g_inHandler) {  // an error raised while reporting one is printed only
    printLine("ERROR: " + masked(message));
    return message;
  }
  g_inHandler = true;
  try {
    const std::string error = masked(message);
    const std::string stack = masked(traceback);
    if (PUBLISH && !GAME_SERVER_URL.empty()) {
      nlohmann::json version;
      if (VERSION.empty()) {
        VERSION = "0";
        version = 0;
      } else {
        version = VERSION;
      }
      nlohmann::json report = {{"version", version},       {"error", error},
                               {"user_id", USER_ID},       {"detail_err", stack},
                               {"app_platform", CHANNELID}, {"section_name", "测试一区"}};
      errorReportRequest(std::move(report), "log.SaveClientError",
                         [](const nlohmann::json&, bool) {
                           netUi().toast("游戏出错了！请联系客服妹妹！", "");
                         });
    } else {
      const std::string dashes(40, '-');
      printLine(dashes);
      printLine("ERROR: " + error + "\n");
      if (!stack.empty()) printLine(stack);
      netUi().toast("ERROR" + error + "\n", "mainError");
      printLine(dashes);
    }
  } catch (const std::exception& e) {
    printLine(std::string("error handler failed: ") + e.what());
  } catch (...) {
    printLine("error handler failed");
  }
  // Reached on every path, since both handlers above swallow what they catch; a flag left set
  // would reduce all later errors to the short printed form.
  g_inHandler = false;
  return message;
}

void installErrorHandler() {
  tw::setErrorHandler([](const std::string& message, const std::string& traceback) {
    G_TRACKBACK(message, traceback);
  });
}
