// Stand-in of the shop model: keeps the login reply's `goods` flags.
#pragma once

#include <nlohmann/json.hpp>

class ShopModel {
 public:
  explicit ShopModel(nlohmann::json& goods) : goods(goods) {}
  nlohmann::json& goods;
};
