// The proposal and crystal displays the director drives on the player's side. Nothing in the
// battle flow opens the proposal panel, so these are their least form: they keep what they
// were told (tests and a later panel read it).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class PropursalCtrl {
 public:
  virtual ~PropursalCtrl() = default;
  virtual void resetStatus() {
    state = "reset";
    reason = nullptr;
    skill = nullptr;
  }
  virtual void setDisableInfo(const nlohmann::json& why) {
    state = "disabled";
    reason = why;
  }
  virtual void speak() { ++spoken; }
  virtual void loadSkill(const nlohmann::json& record, int placeOf) {
    skill = record;
    place = placeOf;
    state = "plain";
  }
  virtual void setPressedState() { state = "pressed"; }
  /// Hides it; true keeps the director from handing the selection on.
  virtual bool hideAll(int placeOf) {
    (void)placeOf;
    hidden = true;
    return false;
  }
  std::string state = "reset";
  nlohmann::json reason, skill;
  int place = 0, spoken = 0;
  bool hidden = false;
};

class CrystalCtrl {
 public:
  virtual ~CrystalCtrl() = default;
  virtual void init(int n) { count = n; }
  virtual void show() { shown = true; }
  virtual void hide() { shown = false; }
  virtual void incrCrystal(int n) { count += n; }
  int count = 0;
  bool shown = false;
};
