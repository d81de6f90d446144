// Skill tips: TipSkill (one weapon skill), TipAttendantSkill (an attendant skill whose value
// grows with its learned parts) and TipRoleSkills (a hero with the skills in its slots).
// Each is a node the caller adds to its screen; the content sits in a pop-up wrapper.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class PopLayoutEffect;
namespace tw::ui {
class GridList;
}

class TipSkill : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/tip_attendant_skill.json";
  /// `skill`: {name, icon, playerDesc, lv}. `callback` runs when the outside tap closes it.
  static std::shared_ptr<TipSkill> create(const nlohmann::json& skill, std::function<void()> callback = {});
  PopLayoutEffect* popup() const { return popup_.get(); }
  std::function<void()> callback;

 protected:
  /// Loads the layout and fills the lines both tips share; returns the layout root.
  std::shared_ptr<tw::ui::Widget> buildCommon(const nlohmann::json& skill);
  void wrap(std::shared_ptr<tw::ui::Widget> root);
  std::shared_ptr<PopLayoutEffect> popup_;
};

class TipAttendantSkill : public TipSkill {
 public:
  /// `skill`: {name, icon, playerDesc, parts, variableValue, subDesc}; every "@" of subDesc
  /// shows the sum of variableValue over the learned parts; the level is their number.
  static std::shared_ptr<TipAttendantSkill> create(const nlohmann::json& skill, std::function<void()> callback = {});
  /// A number as the tip writes it: 3, or 1.5.
  static std::string plainNumber(double v);
};

class TipRoleSkills : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/tip_role_skills.json";
  /// The skill item the grid shows (the formation's skill item in its simple style); the
  /// default is a small picture with the skill's icon, name and level.
  using SkillItemFactory = std::function<std::shared_ptr<tw::ui::Widget>(const nlohmann::json& skill)>;
  static void setSkillItemFactory(SkillItemFactory f);

  static std::shared_ptr<TipRoleSkills> create(const nlohmann::json& data = nullptr);
  /// Fills the tip from a hero record {characterIcon, lv, name, id, selectedWeaponSkills,
  /// acquiredSkills}; slots with ids of 0 or less are skipped.
  void setData(const nlohmann::json& hero);
  tw::ui::GridList* grid() const { return grid_.get(); }
  nlohmann::json data;

 private:
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<tw::ui::GridList> grid_;
};
