/*
 * Queues the AI worker's text for the main thread, then parses it there and calls the handler set
 * at that moment.
 */
#include "core/ai_entry.h"

#include "platform/base/error.h"
#include "platform/scene/director.h"
#include "platform/sys/json_util.h"

namespace {

// Touched on the main thread only.
std::function<void(const nlohmann::json&)>& handlerSlot() {
  static std::function<void(const nlohmann::json&)> handler;
  return handler;
}

}  // namespace

void setAiProposalHandler(std::function<void(const nlohmann::json&)> handler) {
  handlerSlot() = std::move(handler);
}

void aiSelectPropursalsFromCppThread(const std::string& text) {
  // The lambda holds its own copy of the text because it runs later, when the caller's string may
  // be gone.
  tw::Director::getInstance()->post([text] {
    std::string why;
    auto proposals = tw::parseJson(text, &why);
    if (!proposals) {
      tw::reportError("bad AI proposals: " + why);
      return;
    }
    if (handlerSlot()) handlerSlot()(*proposals);
  });
}
