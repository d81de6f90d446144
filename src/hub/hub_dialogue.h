// The story pages of "ui/dialogue.json" as the world map shows them: one table row a page
// (background, the left and right figures with their bubbles, the narrator's bubble), the
// next row on each release of the full-screen touch panel, then the end action.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
}

class DialoguePagesLayer : public tw::Node {
 public:
  static constexpr const char* kLayout = "ui/dialogue.json";
  static constexpr const char* kName = "DialoguePages";
  /// `rows`: a dialogue table's dictionary (rows keyed "1" to "N"). Null when the layout
  /// cannot be loaded.
  static std::shared_ptr<DialoguePagesLayer> create(const nlohmann::json& rows, std::function<void()> endAction = {});
  /// Shows page `index` (0-based) of the rows.
  void showPage(std::size_t index);
  /// One release on the touch panel: the next page, or after the last the removal and the
  /// end action.
  void next();
  std::size_t page() const { return page_; }
  std::size_t pageCount() const { return rows_.size(); }
  tw::ui::Widget* root() const { return root_.get(); }

 private:
  std::vector<nlohmann::json> rows_;
  std::function<void()> endAction_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::size_t page_ = 0;
  bool ended_ = false;
};

/// Adds the dialogue pages of `rows` to `parent` at `z` and shows the first; true when shown.
/// The one place where the hub makes its story pages.
bool showDialoguePages(tw::Node* parent, const nlohmann::json& rows, int z, std::function<void()> endAction);
