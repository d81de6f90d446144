// The recharge prompt of the economy screens (`BuyPromptLayer`: buy type 1 lucky coins, with
// the missing amount and a close action) as other screens open it. The economy installs its
// factory here; until then opening one prints a notice and shows nothing.
#pragma once

#include <functional>
#include <memory>

namespace tw {
class Node;
}

struct BuyPromptHooks {
  /// `BuyPromptLayer::create(buyType, missing, onClose)`.
  std::function<std::shared_ptr<tw::Node>(int buyType, long long missing, std::function<void()> onClose)> buyPrompt;
};

BuyPromptHooks& buyPromptHooks();
/// The prompt from the installed factory, or null (with a notice) when none is installed.
std::shared_ptr<tw::Node> makeBuyPromptLayer(int buyType, long long missing, std::function<void()> onClose);
