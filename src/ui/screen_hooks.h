// Screens that other parts of the game open before their own code is in: the tech tree, the
// hero collection and a hero's detail page, the monster and card collection book, the
// lucky-coin purchase and its recharge prompt, and the
// hub's mailbox, sign-in and settings pop-ups, the rank lists, a task's detail, the collection
// tasks and the hot-spring trial. Their owners install factories here; until
// then opening one prints a notice, shows a toast and gives null.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

namespace tw {
class Node;
}

struct LaterScreens {
  using Close = std::function<void()>;
  /// `TechnologyTreeLayer` (close action or empty).
  std::function<std::shared_ptr<tw::Node>(Close)> technologyTree;
  /// `RoleCollectLayer` (close action).
  std::function<std::shared_ptr<tw::Node>(Close)> roleCollect;
  /// `ExperienceLayer` (close action).
  std::function<std::shared_ptr<tw::Node>(Close)> experience;
  /// `BuyLayer` (kind: 1 lucky coins; close action).
  std::function<std::shared_ptr<tw::Node>(int kind, Close)> buy;
  /// `MailBoxLayer` over the `email` object of an "email.SeeEmail" reply, which it changes
  /// (mails read, deleted); the close action runs when it closes.
  std::function<std::shared_ptr<tw::Node>(std::shared_ptr<nlohmann::json> email, Close)> mailBox;
  /// `SignLayer` (close action).
  std::function<std::shared_ptr<tw::Node>(Close)> sign;
  /// `SettingLayer` (callback).
  std::function<std::shared_ptr<tw::Node>(Close)> setting;
  /// `CartRoleLayer`, the detail page of an owned hero (given the hero id); the caller adds it.
  std::function<std::shared_ptr<tw::Node>(const nlohmann::json& heroId)> cartRole;
  /// `BuyPromptLayer` (buy type: 1 lucky coins; the amount missing; close action).
  std::function<std::shared_ptr<tw::Node>(int buyType, long long missing, Close)> buyPrompt;
  /// `RankListLayer` of a kind (1 arena, 2 boss, 3 hot-spring trial); the caller adds it.
  std::function<std::shared_ptr<tw::Node>(int kind)> rankList;
  /// `TaskDetailLayer` of a task id (its start and sweep); the caller adds it.
  std::function<std::shared_ptr<tw::Node>(const nlohmann::json& taskId)> taskDetail;
  /// `TaskCollectScene`, the collection tasks (a scene; the caller runs it).
  std::function<std::shared_ptr<tw::Node>()> taskCollect;
  /// `TaskSelfScene`, the hot-spring trial (a scene; the caller runs it).
  std::function<std::shared_ptr<tw::Node>()> taskSelf;
};

/// The installed factories (each may be empty).
LaterScreens& laterScreens();

std::shared_ptr<tw::Node> makeTechnologyTreeLayer(LaterScreens::Close close);
std::shared_ptr<tw::Node> makeRoleCollectLayer(LaterScreens::Close close);
std::shared_ptr<tw::Node> makeExperienceLayer(LaterScreens::Close close);
std::shared_ptr<tw::Node> makeBuyLayer(int kind, LaterScreens::Close close);
std::shared_ptr<tw::Node> makeMailBoxLayer(std::shared_ptr<nlohmann::json> email, LaterScreens::Close close);
std::shared_ptr<tw::Node> makeSignLayer(LaterScreens::Close close);
std::shared_ptr<tw::Node> makeSettingLayer(LaterScreens::Close close);
std::shared_ptr<tw::Node> makeCartRoleLayer(const nlohmann::json& heroId);
std::shared_ptr<tw::Node> makeBuyPromptLayer(int buyType, long long shortBy, LaterScreens::Close onClose);
std::shared_ptr<tw::Node> makeRankListLayer(int kind);
std::shared_ptr<tw::Node> makeTaskDetailLayer(const nlohmann::json& taskId);
std::shared_ptr<tw::Node> makeTaskCollectScene();
std::shared_ptr<tw::Node> makeTaskSelfScene();
