// The level entry panel: one level's name, description and knowledge points, its boss behind
// a silhouette, and the confirm that gives up any run the server still holds ("CancelTask"),
// starts the level ("StartTask") and enters its map. The mask and the close button close it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
}

class BattlePrepareLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/battle_prepare.json";
  static constexpr const char* kName = "BattlePrepareLayer";
  static constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";
  /// The filled panel of level `taskId`; the opener adds it to its own layer.
  static std::shared_ptr<BattlePrepareLayer> create(const std::string& taskId);
  /// Removes the panel. Nothing else changes (TASK_ID keeps the level id).
  void exit();
  /// The start sequence of the confirm button.
  void confirm();
  /// Runs when the panel is closed by the mask or the close button (not when a run starts).
  void setCloseAction(std::function<void()> action) { closeAction_ = std::move(action); }

  std::string taskId;
  nlohmann::json taskRow, bossRow;
  tw::ui::Widget* root() const { return root_.get(); }
  /// The boss's silhouette (in place of `Image_portrait`).
  tw::Node* portrait = nullptr;

 private:
  void close();
  std::shared_ptr<tw::ui::Widget> root_;
  std::function<void()> closeAction_;
};
