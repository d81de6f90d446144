/*
 * Routes requests for screens through one shared table of factories. Each make function looks up
 * its slot at the moment of the call, forwards its arguments and returns what the factory gives;
 * an empty slot leads to missing instead. The functions here neither attach the node nor run it as
 * a scene.
 */
#include "ui/screen_hooks.h"

#include <cstdio>
#include <string>

#include "platform/scene/node.h"
#include "ui/kindly_reminder_layer.h"

LaterScreens& laterScreens() {
  // Created on first call, so an installer running during static initialization finds it ready.
  // Callers get the table itself: assigning an empty function to a slot uninstalls that screen.
  static LaterScreens screens;
  return screens;
}

namespace {
// The toast tells the player to stay tuned, while the console line names the screen. The close
// action is not run on this path, so a caller has to act on the null result rather than wait for
// it.
std::shared_ptr<tw::Node> missing(const char* name) {
  std::printf("%s is not available\n", name);
  KindlyReminderLayer::show("敬请期待");
  return nullptr;
}
}  // namespace

std::shared_ptr<tw::Node> makeTechnologyTreeLayer(LaterScreens::Close close) {
  auto& f = laterScreens().technologyTree;
  return f ? f(std::move(close)) : missing("TechnologyTreeLayer");
}

std::shared_ptr<tw::Node> makeRoleCollectLayer(LaterScreens::Close close) {
  auto& f = laterScreens().roleCollect;
  return f ? f(std::move(close)) : missing("RoleCollectLayer");
}

std::shared_ptr<tw::Node> makeExperienceLayer(LaterScreens::Close close) {
  auto& f = laterScreens().experience;
  return f ? f(std::move(close)) : missing("ExperienceLayer");
}

std::shared_ptr<tw::Node> makeBuyLayer(int kind, LaterScreens::Close close) {
  auto& f = laterScreens().buy;
  return f ? f(kind, std::move(close)) : missing("BuyLayer");
}

// Only the pointer is handed over, so the mailbox works on the same json object that the caller
// may still hold.
std::shared_ptr<tw::Node> makeMailBoxLayer(std::shared_ptr<nlohmann::json> email, LaterScreens::Close close) {
  auto& f = laterScreens().mailBox;
  return f ? f(std::move(email), std::move(close)) : missing("MailBoxLayer");
}

std::shared_ptr<tw::Node> makeSignLayer(LaterScreens::Close close) {
  auto& f = laterScreens().sign;
  return f ? f(std::move(close)) : missing("SignLayer");
}

std::shared_ptr<tw::Node> makeSettingLayer(LaterScreens::Close close) {
  auto& f = laterScreens().setting;
  return f ? f(std::move(close)) : missing("SettingLayer");
}

// The id is passed by reference; a factory that needs it after the call has to keep its own copy.
std::shared_ptr<tw::Node> makeCartRoleLayer(const nlohmann::json& heroId) {
  auto& f = laterScreens().cartRole;
  return f ? f(heroId) : missing("CartRoleLayer");
}

std::shared_ptr<tw::Node> makeBuyPromptLayer(int buyType, long long shortBy, LaterScreens::Close onClose) {
  auto& f = laterScreens().buyPrompt;
  return f ? f(buyType, shortBy, std::move(onClose)) : missing("BuyPromptLayer");
}

std::shared_ptr<tw::Node> makeRankListLayer(int kind) {
  auto& f = laterScreens().rankList;
  return f ? f(kind) : missing("RankListLayer");
}

std::shared_ptr<tw::Node> makeTaskDetailLayer(const nlohmann::json& taskId) {
  auto& f = laterScreens().taskDetail;
  return f ? f(taskId) : missing("TaskDetailLayer");
}

std::shared_ptr<tw::Node> makeTaskCollectScene() {
  auto& f = laterScreens().taskCollect;
  return f ? f() : missing("TaskCollectScene");
}

std::shared_ptr<tw::Node> makeTaskSelfScene() {
  auto& f = laterScreens().taskSelf;
  return f ? f() : missing("TaskSelfScene");
}
