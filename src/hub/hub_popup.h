// What the hub's pop-ups (mailbox, mail detail, daily sign-in, settings) share: the loaded
// layout as the only child, hidden while it is filled, looked up by name, and exit, which runs
// the screen's on-close action and then removes it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"
#include "platform/ui/layout_loader.h"

class HubPopup : public tw::ui::Layout {
 public:
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  /// The widget `name` under `parent` (the layout root when null); a missing one is reported.
  template <class T = tw::ui::Widget>
  T* widget(const std::string& name, tw::Node* parent = nullptr) const {
    return tw::ui::require<T>(parent ? parent : root_.get(), name);
  }

 protected:
  /// Loads `file` as the only child, hidden until show().
  void loadPopupLayout(const std::string& file);
  void show() { setVisible(true); }
  /// Runs fn when a press on `w` is released inside it; `sound` (if any) plays when it begins.
  static void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound = nullptr);
  /// Removes the screen from its parent (kept alive until the call returns).
  void removeSelf();

  std::shared_ptr<tw::ui::Widget> root_;
};

namespace hubpopup {
inline constexpr const char* kClickSound = "sound/ui/clickBotton1.wav";
/// The picture and name of an item: its GeneralResourceConf row, else its GiftConf row, else
/// the item lookup of the client's id bands. `row` is the table row found (null when none).
struct ItemLook {
  std::string icon, name;
  nlohmann::json row;
};
ItemLook itemLook(const nlohmann::json& itemId);
}  // namespace hubpopup
