// The world map's story pages: the shared dialogue viewer (DialoguePages, "ui/dialogue.json")
// laid over the map at the map's own dialogue z-order.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

class DialoguePages;
namespace tw {
class Node;
}

/// Shows the rows of a dialogue table over `parent` at `z`, one page a tap, then `endAction`
/// (after the last page has been tapped away). Null when there is no parent.
std::shared_ptr<DialoguePages> showDialoguePages(tw::Node* parent, const nlohmann::json& rows, int z,
                                                 std::function<void()> endAction);
