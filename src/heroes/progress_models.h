// The tech model that the data root makes from the login reply; it keeps its reply table
// itself. (The manor and workshop models live in farm_model.h and workshop_model.h.)
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

/// The player's tech tree: learned levels, knowledge points and one entry per tree row, keyed
/// by the name of the passive skill the tech grants.
class techModel {
 public:
  /// `techTable`: the login reply's `tech` (tech id -> the server's record with `level`), kept
  /// itself and made {} when not a map; `point`: the knowledge points (0 when absent). Builds
  /// `tech_data` from the tree and passive skill tables.
  techModel(nlohmann::json& techTable, const nlohmann::json& point);
  /// A model over a table of its own (not a reply's).
  static std::shared_ptr<techModel> create(nlohmann::json techTable = nlohmann::json::object(),
                                           const nlohmann::json& point = 0);

  /// Tech id text -> the player's record of that tech (the reply's object until a reset).
  nlohmann::json& tech() { return *tech_; }
  const nlohmann::json& tech() const { return *tech_; }
  /// Knowledge points (whole numbers; credits are rounded to the nearest).
  long long tech_point = 0;
  /// Passive skill name -> tech entry: a copy of the tree row with `level` (0 until learned)
  /// and every field of the player's record copied over it.
  nlohmann::json tech_data = nlohmann::json::object();

  /// Rebuilds `tech_data` from the tables and `tech`. A tree row whose `techSkill` has no
  /// passive skill row is left out; of two rows whose skills share a name the later id wins.
  void initData();
  /// Stores a copy of the server's new record under the tech id and copies its fields into the
  /// first entry whose `id`, as text, is that id (only `tech` changes when none is).
  void updateTechData(const std::string& techId, const nlohmann::json& record);
  void setPoint(double points);
  void addTechPoint(double points);
  /// Forgets every learned level: `tech` becomes a new empty map (no longer the reply's) and
  /// every entry is a fresh copy of its row at level 0.
  void resetTechData();

  /// The entry of the passive skill name, or nullptr.
  const nlohmann::json* entry(const std::string& skillName) const;
  /// The entry exists and its `level` is above 0.
  bool isLearned(const std::string& skillName) const;
  /// An entry's level, value (defaultValue + growValue x level) and chance (defaultProb +
  /// growProb x level); fields that are empty, absent or not numbers count as 0. The sums are
  /// kept to nine decimals so that 0.1 + 0.05 x 4 is 0.3, as the table means.
  static double levelOf(const nlohmann::json& entry);
  static double valueOf(const nlohmann::json& entry);
  static double probabilityOf(const nlohmann::json& entry);

 private:
  nlohmann::json* tech_;
  std::shared_ptr<nlohmann::json> own_;
};
