// Random-name screens: a pop-up (SetNameLayout) and a full scene (SetNameScene) that draw a
// name from the name table (name1 + name2 + name3 of three rows drawn independently) and
// hold the confirmed one. Neither sends anything.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"
#include "platform/ui/layout.h"

namespace tw::ui {
class Text;
}

/// Draws one whole number in 1..n from the cosmetic generator that start-up seeds (core/utils.h;
/// replaceable for tests).
using NameDraw = std::function<int(int n)>;
void setNameDraw(NameDraw draw);
/// The seed SetNameScene gives the cosmetic generator: the decimal Unix time reversed, cut to
/// its first six characters.
unsigned nameSeedFromTime(long long unixSeconds);
/// A name from rows "1".."n": name1 of row a, name2 of row b, name3 of row c. Empty for n = 0.
std::string composeName(const nlohmann::json& rows, int a, int b, int c);

/// The controls both screens share.
class NameEntryControls {
 public:
  void randomName();
  void sureName();
  std::optional<std::string> name;  ///< the last drawn name
  nlohmann::json randomNameLibraryDic;
  std::optional<std::string> lblSureName;
  tw::ui::Text* lbl_num = nullptr;

 protected:
  /// Loads the layout and wires the two buttons; `onSure` runs after the name is stored.
  std::shared_ptr<tw::ui::Widget> build(std::function<void()> onSure);
};

class SetNameLayout : public tw::ui::Layout, public NameEntryControls {
 public:
  /// `callBack` gets the pop-up when it closes (confirm or outside tap).
  static std::shared_ptr<SetNameLayout> create(std::function<void(SetNameLayout*)> callBack);
  std::function<void(SetNameLayout*)> callBack;
};

class SetNameScene : public tw::Scene, public NameEntryControls {
 public:
  static std::shared_ptr<SetNameScene> create();
};
