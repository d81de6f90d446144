// The hero detail page as the screens outside the hero module open it. The hero screens
// install their factory here; until then opening one prints a notice and shows nothing.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace tw {
class Node;
}

struct HeroScreens {
  /// `CartRoleLayer` of an owned hero (given the hero id); the caller adds it.
  std::function<std::shared_ptr<tw::Node>(const nlohmann::json& heroId)> cartRole;
};

/// The installed factories (each may be empty).
HeroScreens& heroScreens();
/// The hero detail page from the installed factory, or null (with a notice) when none is.
std::shared_ptr<tw::Node> makeCartRoleLayer(const nlohmann::json& heroId);
