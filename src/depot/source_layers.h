// Where an item is found: the source pop-up of the depot (`MaterialSourceLayout`) and its twin
// with fewer closing paths (`ItemSource`). Each source code of the item's row gives a row: 911
// the endless mode, 119 the arena, any other number a task of the task hall, whose row opens
// the task's detail over the running scene when the task is unlocked; a free text comes last.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class MaterialItemLayer;
class PopLayoutEffect;

/// One row of a source list: the row's layout under it, what kind of row it is and, for a
/// task row, the task record it keeps.
class SourceRow : public tw::ui::Layout {
 public:
  /// "endless", "arena", "task" or "text".
  std::string type;
  nlohmann::json task;
  tw::ui::Widget* content() const { return root_.get(); }
  std::shared_ptr<tw::ui::Widget> root_;
};

class MaterialSourceLayout : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  using Callback = std::function<void()>;
  static constexpr const char* kLayout = "depot_material_source.json";
  static constexpr const char* kEndlessRow = "depot_material_source_endless.json";
  static constexpr const char* kArenaRow = "depot_material_source_arena.json";
  static constexpr const char* kTaskRow = "depot_material_source_item.json";
  static constexpr const char* kTextRow = "depot_material_source_text.json";
  static constexpr const char* kStarRow = "depot_star_item_2.json";
  static constexpr long long kEndlessCode = 911, kArenaCode = 119;
  static constexpr int kTaskDetailZ = 2000;
  static constexpr int kMaxStars = 8;

  /// With a record: the pop-up on the returned node (the caller adds it); without: an empty
  /// node that serves as row factory.
  static std::shared_ptr<MaterialSourceLayout> create(std::optional<json> item = std::nullopt,
                                                      Callback callback = {});

  /// The rows of the item in order; the text row, when there is one, comes last.
  std::vector<std::shared_ptr<SourceRow>> getMaterialResource(const json& item);
  std::shared_ptr<SourceRow> getSummonItem(const json& taskId);
  std::shared_ptr<SourceRow> getEndlessItem(const json& code);
  std::shared_ptr<SourceRow> getArenaItem(const json& code);
  std::shared_ptr<SourceRow> getTextItem(const std::string& text);
  /// A star row with the first `count` grey and the first `lit` lit stars shown (at most 8).
  static std::shared_ptr<tw::ui::Widget> getStarPnl(long long count, long long lit);
  static std::shared_ptr<MaterialItemLayer> getItem();

  /// The close action: the callback (once), then the whole pop-up goes.
  void close();
  /// Removes the pop-up without the callback.
  void dismiss();
  /// Opens the task detail of a task row over the running scene (the row's release).
  void openTask(const json& task);

  tw::ui::Widget* content() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  const std::vector<std::shared_ptr<SourceRow>>& rows() const { return rows_; }
  MaterialItemLayer* cell() const { return cell_.get(); }

 protected:
  void build(const json& item);
  /// ItemSource's rows: no clock and no press sound.
  bool twin_ = false;
  std::optional<json> item_;
  Callback callback_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::shared_ptr<MaterialItemLayer> cell_;
  std::vector<std::shared_ptr<SourceRow>> rows_;
  bool closed_ = false;
};

/// The twin pop-up: always built from a record; a tap outside and the close button close it,
/// and the callback is kept but never called.
class ItemSource : public MaterialSourceLayout {
 public:
  static std::shared_ptr<ItemSource> create(const json& item, Callback callback);
};
