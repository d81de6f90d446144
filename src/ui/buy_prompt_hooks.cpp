/*
 * Keeps one shared set of hooks, created on first use, and passes prompt requests to the installed
 * factory with the close action moved along.
 */
#include "ui/buy_prompt_hooks.h"

#include <cstdio>

#include "platform/scene/node.h"

BuyPromptHooks& buyPromptHooks() {
  static BuyPromptHooks hooks;
  return hooks;
}

std::shared_ptr<tw::Node> makeBuyPromptLayer(int buyType, long long missing, std::function<void()> onClose) {
  auto& f = buyPromptHooks().buyPrompt;
  if (f) return f(buyType, missing, std::move(onClose));
  std::printf("BuyPromptLayer is not available (buy type %d, missing %lld)\n", buyType, missing);
  return nullptr;
}
