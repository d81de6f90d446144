// The hero collection (`RoleCollectLayer`): every hero of the hero table, met ones with their
// name, idle animation and affinity flag (a tap opens their affinity page), the others blank.
// When an affinity page closes it re-reads the hero's affinity and, when the hero has just
// left the first level, enters the hero into the hub's favour rewards (`roleGift`).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heroes/collection_screen.h"

class RoleGiftLayer;
namespace tw::ui {
class ImageView;
class ScrollView;
}  // namespace tw::ui

class RoleCollectLayer : public CollectionScreen {
 public:
  static constexpr const char* kLayout = "ui/role_collect.json";
  static constexpr int kPerRow = 6;
  static constexpr int kPageZ = 10;

  static std::shared_ptr<RoleCollectLayer> create(std::function<void()> close = {});
  /// Opens the affinity page of a met hero's record over the collection.
  std::shared_ptr<RoleGiftLayer> createRoleGiftLayer(const json& record);
  /// The page of the met hero at that place (from 1).
  std::shared_ptr<RoleGiftLayer> openPlace(long long place);
  void exit();

  /// The met heroes' records in the hero list's order (`index` from 1).
  std::vector<json> met;
  struct RoleCell {
    std::string id;
    tw::ui::Widget* cell = nullptr;
    tw::ui::ImageView* feeling = nullptr;  ///< null for a blank cell
  };
  std::vector<RoleCell> cells;
  tw::ui::ScrollView* roles = nullptr;

  /// The affinity points of a hero in the player's `rolePokedex`.
  static double goodOf(const std::string& heroId);

 private:
  void build();
  void pageClosed(long long index);
  RoleCell* cellOf(const std::string& heroId);

  std::function<void()> close_;
  json regions_ = json::object();
};

/// Makes the world map's affinity button (and any other opener) open the collection.
void installRoleCollectLayer();
