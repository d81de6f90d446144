// Fixture of the depot tests: the hub fixture (the local server's hub world on loopback, the
// data root from its login reply, headless GL over the shipped res/, the manual clock) with
// helpers that find the depot's panels on the running scene and tap them through the director.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../hub/hub_support.h"
#include "data/depot/depot_models.h"
#include "data/json_fields.h"
#include "depot/depot_common.h"
#include "depot/depot_details.h"
#include "depot/item_layer.h"
#include "platform/render/resources.h"
#include "platform/scene/director.h"
#include "platform/sys/files.h"
#include "platform/ui/grid_list.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"

namespace depottest {

using nlohmann::json;

class DepotTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    // Pictures resolve through the search path, as at start-up (res/ui before res/).
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    hubtest::HubTest::SetUp();
  }
  void TearDown() override {
    hubtest::HubTest::TearDown();
    tw::setPathResolver(nullptr);
  }
  tw::Node* running() { return director()->getRunningScene(); }
  /// Lets pop-ups finish popping in (and replaced scenes come in).
  void popIn() { step(0.1f, 4); }
  void tapIn(tw::Node* root, const std::string& name) {
    auto* w = tw::ui::find(root, name);
    ASSERT_TRUE(w) << name;
    tapOn(w);
  }
  /// The first node of that kind anywhere under root.
  template <class T>
  T* findKind(tw::Node* root) {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (const auto& c : root->getChildren())
      if (auto* t = findKind<T>(c.get())) return t;
    return nullptr;
  }
  void tapCell(ItemLayer* panel, const json& id) {
    step(0.02f);  // the grid lays out its cells when drawn
    auto* cell = panel->cellOf(id);
    ASSERT_TRUE(cell) << id.dump();
    tapOn(cell->frame());
  }
  /// A direct child of the panel's background `img_bg` (the attribute rows carry names of
  /// their own).
  static std::string frameText(tw::Node* content, const std::string& name) {
    auto* bg = tw::ui::find(content, "img_bg");
    if (!bg) return "<none>";
    for (const auto& c : bg->getChildren())
      if (c->getName() == name)
        if (auto* t = dynamic_cast<tw::ui::Text*>(c.get())) return t->getString();
    return "<none>";
  }
  /// Whether the node shows in the picture: a frame with it and one without it differ (a
  /// node hidden under another widget leaves both frames alike).
  bool seenInPicture(tw::Node* n) {
    if (!n || !n->isVisible()) return false;
    step(0.02f);
    const std::vector<uint8_t> with = renderFrame();
    n->setVisible(false);
    const std::vector<uint8_t> without = renderFrame();
    n->setVisible(true);
    return with != without;
  }
  /// The toasts on the running scene, oldest first.
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    if (!running()) return out;
    for (const auto& c : running()->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t->label()->getString());
    return out;
  }
  /// Takes the toasts away (a toast takes the next tap to close itself).
  void clearToasts() {
    if (!running()) return;
    std::vector<tw::Node*> gone;
    for (const auto& c : running()->getChildren())
      if (dynamic_cast<KindlyReminderLayer*>(c.get())) gone.push_back(c.get());
    for (auto* n : gone) n->removeFromParent();
  }
};

}  // namespace depottest
