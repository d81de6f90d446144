// The potion screens: every hero as a cell; a short tap uses one potion through the server,
// holding a cell (0.8 s, then a tick every 0.2 s) uses potions one after another on the client
// and tells the server the total in one request when the hold ends. The experience screen
// stops at the hero level cap and animates each hero's bar; the skill screen shows the skill
// points. A refused hold puts its potions back and the hero as it was.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/roles_model.h"
#include "depot/potion_rules.h"
#include "platform/ui/layout.h"

class PopLayoutEffect;
namespace tw::ui {
class ImageView;
class LoadingBar;
class Text;
class Widget;
}  // namespace tw::ui

/// The head picture of a hero id (its class, 1 to 8); "" for another id.
std::string potionHeadPicture(long long heroId);

class ExperienceItem : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "depot_valuable_experience_item.json";
  static constexpr const char* kFullBar = "depot/depot_exep_full.png";
  static std::shared_ptr<ExperienceItem> create();
  void setData(const json& hero);
  /// Plays the bar animation of the level records, then the end action.
  void updateItem(const std::vector<RolesModel::ExpState>& records, std::function<void()> end);
  /// Stops a bar animation and shows the static bar again.
  void stopAnimation();
  const json& data() const { return hero_; }
  long long heroId() const;
  tw::ui::Widget* content() const { return root_.get(); }
  tw::ui::LoadingBar* bar() const { return bar_; }
  tw::ui::LoadingBar* animatedBar() const { return anim_; }
  std::string levelText() const;

 private:
  json hero_;
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::LoadingBar* bar_ = nullptr;
  tw::ui::LoadingBar* anim_ = nullptr;
  tw::ui::Widget* promot_ = nullptr;
  tw::ui::Text* lv_ = nullptr;
  tw::Vec2 promotHome_;
};

class SkillItem : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "depot_valuable_skill_item.json";
  static std::shared_ptr<SkillItem> create();
  void setData(const json& hero);
  /// Shows the hero's new skill points.
  void updateItem(const json& hero);
  const json& data() const { return hero_; }
  long long heroId() const;
  tw::ui::Widget* content() const { return root_.get(); }

 private:
  json hero_;
  std::shared_ptr<tw::ui::Widget> root_;
};

/// What both potion screens share; AddExpLayout and AddSkillLayout choose the kind.
class PotionLayout : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  using OnUsed = std::function<void()>;
  static constexpr const char* kLayout = "depot_valuable_experience_skill.json";
  static constexpr float kWait = 0.8f, kTick = 0.2f;
  /// A finger that strays this far from its press is a movement.
  static constexpr float kMoveSlop = 10.f;
  static constexpr const char* kHint = "长按喵人头像可连续使用";
  enum class Phase { Idle, Waiting, Running };

  bool isExperience() const { return exp_; }
  Phase phase() const { return phase_; }
  long long holdCount() const { return ledger_.count(); }
  /// Whether a request of this screen is out (presses are ignored meanwhile).
  bool busy() const { return busy_; }
  long long stock() const;
  tw::ui::Widget* content() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  /// The cell of a hero (an ExperienceItem or a SkillItem), null when none.
  tw::ui::Layout* cellOf(long long heroId) const;
  std::string descText() const;
  void close();

 protected:
  void build(bool exp, const json& potion, OnUsed onUsed);
  void onTouch(long long heroId, int phase, tw::Vec2 at);
  void press(long long heroId);
  void waitOver();
  void tick();
  /// Ends a running hold (its one request, unless sent already).
  void endHold();
  void stopTimers();
  void sendHold();
  void tap(long long heroId);
  void showStock(bool blank);
  /// A use during a hold, on the client.
  void useExpOnClient();
  void useSpOnClient();
  void chainPlay(long long heroId);
  void chainNext(long long heroId);
  long long num() const;
  json hero(long long heroId) const;

  bool exp_ = true;
  json potion_;
  OnUsed onUsed_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::map<long long, std::shared_ptr<tw::ui::Layout>> cells_;
  Phase phase_ = Phase::Idle;
  long long holdHero_ = 0;
  bool holdSent_ = false, ticking_ = false, busy_ = false, closed_ = false;
  tw::Vec2 pressAt_;
  potionrules::HoldLedger ledger_;
  std::map<long long, std::vector<std::pair<RolesModel::ExpState, RolesModel::ExpState>>> queues_;
  std::size_t chainPos_ = 0;
};

class AddExpLayout : public PotionLayout {
 public:
  static std::shared_ptr<AddExpLayout> create(const json& potion, OnUsed onUsed);
};

class AddSkillLayout : public PotionLayout {
 public:
  static std::shared_ptr<AddSkillLayout> create(const json& potion, OnUsed onUsed);
};
