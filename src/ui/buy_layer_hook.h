// The lucky-coin purchase panel (`BuyLayer`) as other screens open it: the economy screens
// install the factory; until then opening one prints a notice and shows nothing.
#pragma once

#include <functional>
#include <memory>

namespace tw {
class Node;
}

/// `BuyLayer::create(kind, close action)`: kind 1 is the lucky-coin purchase.
using BuyLayerFactory = std::function<std::shared_ptr<tw::Node>(int kind, std::function<void()> close)>;

/// The installed factory (may be empty).
BuyLayerFactory& buyLayerFactory();
/// A panel from the installed factory, or null (with a notice) when none is installed.
std::shared_ptr<tw::Node> makeBuyLayer(int kind, std::function<void()> close);
