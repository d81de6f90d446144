/*
 * Keeps one shared factory, installed by assigning through the returned reference, and forwards
 * panel requests to it once set.
 */
#include "ui/buy_layer_hook.h"

#include <cstdio>

#include "platform/scene/node.h"

BuyLayerFactory& buyLayerFactory() {
  static BuyLayerFactory factory;
  return factory;
}

std::shared_ptr<tw::Node> makeBuyLayer(int kind, std::function<void()> close) {
  auto& f = buyLayerFactory();
  if (!f) {
    std::printf("BuyLayer is not available\n");
    return nullptr;
  }
  return f(kind, std::move(close));
}
