/*
 * Keeps one shared set of screen factories and calls the installed one, giving null when there is
 * none.
 */
#include "ui/hero_screen_hooks.h"

#include <cstdio>

#include "platform/scene/node.h"

HeroScreens& heroScreens() {
  static HeroScreens screens;
  return screens;
}

std::shared_ptr<tw::Node> makeCartRoleLayer(const nlohmann::json& heroId) {
  auto& f = heroScreens().cartRole;
  if (f) return f(heroId);
  std::printf("CartRoleLayer is not available\n");
  return nullptr;
}
