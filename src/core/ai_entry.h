// The entry through which the battle AI worker hands its proposals to the running squad
// battle. The worker calls it on its own thread; the battle sees the decoded proposals on the
// main thread, at the start of the next director step.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

/// Called by the AI worker with JSON text (any thread). The text is decoded on the main
/// thread and handed to the handler; malformed text goes to the global error handler.
void aiSelectPropursalsFromCppThread(const std::string& text);
/// The running battle's selectPropursals (main thread); empty while no battle runs, and then
/// proposals are dropped.
void setAiProposalHandler(std::function<void(const nlohmann::json& proposals)> handler);
