/*
 * Opens the shared dialogue viewer, then moves its layout to the caller's z-order, a step skipped
 * when there is no viewer or layout.
 */
#include "hub/hub_dialogue.h"

#include "platform/ui/ui.h"
#include "ui/dialogue_pages.h"

std::shared_ptr<DialoguePages> showDialoguePages(tw::Node* parent, const nlohmann::json& rows, int z,
                                                 std::function<void()> endAction) {
  auto pages = DialoguePages::show(parent, rows, {}, std::move(endAction));
  if (pages && pages->layout) pages->layout->setLocalZOrder(z);
  return pages;
}
