// The older editor of the four task team slots: four slot portraits with remove buttons above
// a grid of every owned hero; a tap on a hero puts it into the first free slot, the confirm
// button sends the four slots. It edits a copy and writes the task slots once the server
// accepts the change; the screen holding it then refreshes through EditTeamHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class ScrollView;
class Widget;
}  // namespace tw::ui

/// What a screen holding the editor offers.
class EditTeamHost {
 public:
  virtual ~EditTeamHost() = default;
  virtual void updateUI() = 0;
};

class EditTeamLayer : public tw::Layer {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/edit_team.json";
  static std::shared_ptr<EditTeamLayer> create();
  void exit();
  void refresh();
  /// A tap on the hero's icon.
  void tapHero(long long id);
  void removeSlot(int n);
  void confirm();

  json slots = json::object();  ///< the working copy of the task slots 1..4
  std::vector<long long> heroIds;
  std::vector<tw::ui::Widget*> heroCells;
  tw::ui::ScrollView* scroll = nullptr;
  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* templ = nullptr;
  float originX = 0, originTop = 0, colStep = 0, rowStep = 0, edgeMargin = 0;

 private:
  bool pending_ = false;
};
