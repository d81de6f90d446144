// The collection tasks: one card per task of the collection table; on a card not started the
// player picks an idle hero in the hero strip and starts the task; a running card counts down and
// shows what was gathered so far with a progress text; a finished card offers the harvest, which
// credits coins, a material or a prop. The back button returns to the task hall.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

class CollectTaskSystemModel;
namespace tw::ui {
class ListView;
class Widget;
}  // namespace tw::ui

class TaskCollectScene : public tw::Scene {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/task_collect.json";
  static constexpr const char* kHarvested = "恭喜您获得采集物品！";

  static std::shared_ptr<TaskCollectScene> create();
  ~TaskCollectScene() override;
  void onExit() override;

  struct HeroEntry {
    json id;
    bool isCollecting = false;
    json taskId = 0;
  };

  /// The screen's one-second refresh of the running and done cards.
  void refresh();
  /// A tap on a card's hero area, on a hero of the strip, on the strip's close button, on a
  /// card's start or harvest button.
  void chooseCard(const std::string& taskId);
  void chooseHero(const std::string& heroId);
  void closeStrip();
  void start(const std::string& taskId);
  void harvest(const std::string& taskId);

  tw::ui::Widget* widget(const std::string& name) const;
  tw::ui::Widget* card(const std::string& taskId) const;
  tw::ui::Widget* headEntry(const std::string& heroId) const;
  tw::ui::ListView* taskList() const { return taskList_; }

  std::map<std::string, HeroEntry> heroes;
  std::map<std::string, tw::ui::Widget*> cards;
  std::string chosenTask, chosenHero;
  tw::ui::Widget* chosenCard = nullptr;

 private:
  void build();
  void buildHeroes();
  void buildStrip();
  void addCard(const std::string& taskId);
  void showNotStarted(tw::ui::Widget* c, const json& row);
  void showRunning(tw::ui::Widget* c, const std::string& taskId, const json& row);
  void showDone(tw::ui::Widget* c);
  void showReward(tw::ui::Widget* c, const json& row);
  void showHero(tw::ui::Widget* c, const json& heroId, double capacity);
  void clearCardHero(tw::ui::Widget* c);
  void showAmount(tw::ui::Widget* c, const std::string& taskId, const json& row);
  void showProgress(tw::ui::Widget* c, const std::string& taskId, const json& row);
  const json* row(const std::string& taskId) const;
  void stopTimers();

  std::shared_ptr<CollectTaskSystemModel> model_;
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::ListView* taskList_ = nullptr;
  tw::ui::ListView* roleList_ = nullptr;
  tw::ui::Widget* strip_ = nullptr;
  std::map<std::string, tw::ui::Widget*> heads_;
  bool startOut_ = false, harvestOut_ = false, stopped_ = false;
};
