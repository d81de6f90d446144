// The dialog family through real layouts and taps: every button's callback and closing, the
// input dialog's refusal of an empty entry, the item rows, and the request layer's network
// mask and retry dialog over a real loopback server (the retry resends the request).
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "kit_loopback.h"
#include "kit_test_support.h"
#include "localserver/local_server.h"
#include "platform/net/http.h"
#include "ui/common_dialogs.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/kit_net_ui.h"
#include "ui/pop_layout_effect.h"

namespace kittest {
namespace {

using json = nlohmann::json;

// Shared base for the dialog tests and, through the loopback server wrapper, for the request layer
// tests. It adds lookups over the scene and a log that button callbacks write to.
class DialogTest : public KitTest {
 protected:
  tw::ui::Widget* find(tw::Node* root, const std::string& name) { return tw::ui::find(root, name); }
  // Looks at the scene's direct children only. The pointers belong to the scene, so fetch them
  // again after a step in which a toast may have gone.
  std::vector<KindlyReminderLayer*> toasts() const {
    std::vector<KindlyReminderLayer*> out;
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t);
    return out;
  }
  std::vector<std::string> log;
};

TEST_F(DialogTest, ButtonsCallBackThenClose) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<CommonDialogBase>()> make;
    const char* button;
    std::vector<std::string> log;
    bool closes;
  };
  // Builds a callback that logs the given word. The word is copied into the inner lambda because
  // the parameter is gone by the time a button is tapped.
  auto note = [this](std::string s) { return [this, s] { log.push_back(s); }; };
  // The makers capture by reference and run later in the loop, which works because note and this
  // table share one scope. An empty log in a row means that no callback may run.
  const std::vector<Case> cases = {
      {"alert confirm", [&] { return CommonAlertDialogLayer::create("标题", "确定要回城么?", note("confirm"), "确定", "取消"); },
       "Button_confirm", {"confirm"}, true},
      {"alert cancel calls nothing", [&] { return CommonAlertDialogLayer::create("标题", "内容", note("confirm"), "确定", "取消"); },
       "Button_cancel", {}, true},
      {"alert without a confirm callback", [&] { return CommonAlertDialogLayer::create("敬请期待", "", nullptr, "确定", "取消"); },
       "Button_confirm", {}, true},
      {"error confirm", [&] { return CommonErrorDialogLayer::create("网络数据错误", note("retry"), "重连", "取消", note("cancel")); },
       "Button_confirm", {"retry"}, true},
      {"error cancel", [&] { return CommonErrorDialogLayer::create("网络数据错误", note("retry"), "重连", "取消", note("cancel")); },
       "Button_cancel", {"cancel"}, true},
      {"input cancel calls nothing",
       [&] { return CommonInputDialogLayer::create("输入新名字", "请输入新名字", [this](const std::string& t) { log.push_back(t); }, "确定", "取消"); },
       "Button_cancel", {}, true},
      {"item dialog confirm runs the close callback", [&] { return CommonItemDialogLayer::create("奖励", json::array(), note("closed")); },
       "Button_confirm", {"closed"}, true},
      {"text dialog confirm runs the close callback", [&] { return CommonTextDialogLayer::create("帮助", "说明", note("closed")); },
       "Button_confirm", {"closed"}, true},
      {"text dialog without a callback", [&] { return CommonTextDialogLayer::create("帮助", "说明"); }, "Button_confirm", {}, true},
  };
  for (const auto& c : cases) {
    log.clear();
    // Created before the dialog so that failed lookups during its construction are caught.
    tw::ui::LookupCollector lookups;
    auto d = c.make();
    scene->addChild(d, 10);
    EXPECT_TRUE(d->isVisible()) << c.name;
    EXPECT_TRUE(lookups.reports().empty()) << c.name << ": " << lookups.reports().front();
    auto* b = find(d.get(), c.button);
    ASSERT_TRUE(b) << c.name;
    // Cleared just before the tap, so the list below holds nothing but the sound of this press.
    sounds.clear();
    tapOn(b);
    EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"}) << c.name << ": the press plays the click";
    EXPECT_EQ(log, c.log) << c.name;
    EXPECT_EQ(d->getParent() == nullptr, c.closes) << c.name;
    // Reached when a dialog failed to close. Removing it here keeps it from covering the next
    // row's buttons.
    if (d->getParent()) d->removeFromParent();
  }
}

TEST_F(DialogTest, AlertFillsItsTextsAndCanDropTheCancelButton) {
  // A second, untouched copy of the layout supplies the reference position, so the test checks the
  // shift and not a fixed coordinate that a layout edit would break.
  tw::ui::LayoutRef layout(CommonAlertDialogLayer::kLayout);
  const float confirmX = tw::ui::find(layout.root().get(), "Button_confirm")->getPositionX();
  struct Case {
    const char* name;
    bool noCancel;
    bool cancelShown;
    float confirmShift;
  };
  // With the cancel button dropped, the confirm button moves 130 points to the right of its place
  // in the layout.
  for (const Case& c : {Case{"both buttons", false, true, 0}, Case{"confirm only", true, false, 130}}) {
    auto d = CommonAlertDialogLayer::create("啊哦哦哦哦", "关卡未开放", nullptr, "好的", "算了", c.noCancel);
    auto* confirm = find(d.get(), "Button_confirm");
    auto* cancel = find(d.get(), "Button_cancel");
    EXPECT_EQ(cancel->isVisible(), c.cancelShown) << c.name;
    EXPECT_FLOAT_EQ(confirm->getPositionX(), confirmX + c.confirmShift) << c.name;
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(d.get(), "Label_title")->getString(), "啊哦哦哦哦");
    auto* value = tw::ui::find<tw::ui::Text>(d.get(), "Label_value");
    EXPECT_EQ(value->getString(), "关卡未开放");
    EXPECT_EQ(value->getTextColor(), (tw::Color4B{118, 118, 118, 255}));
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(confirm, "Label_text")->getString(), "好的");
    // With no cancel button the passed text is not applied: the hidden label still reads 取消
    // although 算了 was given.
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(cancel, "Label_text")->getString(), c.noCancel ? "取消" : "算了") << c.name;
  }
  // The error dialog keeps the layout's own title.
  const std::string layoutTitle = tw::ui::find<tw::ui::Text>(layout.root().get(), "Label_title")->getString();
  auto e = CommonErrorDialogLayer::create("网络数据错误", nullptr, "重连", "取消");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(e.get(), "Label_title")->getString(), layoutTitle);
  EXPECT_TRUE(find(e.get(), "Button_cancel")->isVisible());
}

TEST_F(DialogTest, InputRefusesAnEmptyEntryWithAToastAndPassesBlanksOn) {
  std::vector<std::string> entered;
  auto d = CommonInputDialogLayer::create("输入新名字", "请输入新名字",
                                          [&](const std::string& t) { entered.push_back(t); }, "确定", "取消");
  scene->addChild(d);
  EXPECT_EQ(d->textField()->getString(), "");
  EXPECT_EQ(d->textField()->getPlaceHolder(), "请输入新名字");
  auto* confirm = find(d.get(), "Button_confirm");
  // Confirming an empty field calls nothing and leaves the dialog on the scene. The toast reuses
  // the placeholder as its message.
  tapOn(confirm);
  EXPECT_TRUE(entered.empty());
  EXPECT_EQ(d->getParent(), scene.get());
  // Must be fatal, because the next line takes front() of a list that would otherwise be empty.
  ASSERT_EQ(toasts().size(), 1u);
  EXPECT_EQ(toasts().front()->label()->getString(), "请输入新名字");
  step(1.f);  // the toast goes

  // Typed through the field itself: a tap attaches it, text events fill it.
  tapOn(d->textField());
  // Two blanks count as an entry: the text is not trimmed, and the callback gets both of them.
  text("  ");
  tapOn(confirm);
  EXPECT_EQ(entered, std::vector<std::string>{"  "});
  EXPECT_EQ(d->getParent(), nullptr);
}

TEST_F(DialogTest, ItemDialogRowsAreClonesOfTheTemplate) {
  // The records differ on purpose: a number given as an integer or as a string, a missing icon,
  // and a last entry that is not an object. That last one is skipped, so four entries give three
  // rows.
  const json items = json::array({{{"icon", "ui/sample/icon.png"}, {"name", "<b>铁矿</b>"}, {"number", 5}},
                                  {{"icon", "ui/sample/icon.png"}, {"name", "木材"}, {"number", "12"}},
                                  {{"name", "缺图标"}, {"number", 1}},
                                  "not a record"});
  auto d = CommonItemDialogLayer::create("套装奖励", items);
  ASSERT_TRUE(d->list());
  // Stops the test on a wrong count, since the loop below indexes the rows by the expected list.
  ASSERT_EQ(d->list()->getItemCount(), 3u);
  const std::vector<std::pair<std::string, std::string>> want = {{"<b>铁矿</b>", "x5"}, {"木材", "x12"}, {"缺图标", "x1"}};
  for (size_t i = 0; i < want.size(); ++i) {
    auto* row = d->list()->getItem(i);
    EXPECT_TRUE(row->isVisible());
    auto* name = tw::ui::find<tw::ui::Text>(row, "Label_name");
    // The markup in the first name must show as typed, tags included.
    EXPECT_EQ(name->getString(), want[i].first) << "text from the server stays plain";
    EXPECT_EQ(name->getOutlineSize(), 2);
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(row, "Label_number")->getString(), want[i].second);
  }
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(d->list()->getItem(0), "Image_icon")->getTextureFile(), "ui/sample/icon.png");
  // getChildByName finds the template directly under the box, so the rows are copies and the
  // template was not moved into the list. The rows are visible while the template stays hidden.
  auto* templ = tw::ui::find(d.get(), "Panel_box")->getChildByName("Panel_item_clone");
  ASSERT_TRUE(templ);
  EXPECT_FALSE(templ->isVisible()) << "the template stays as the layout has it";
  // The temporary dialog lives until the end of the full expression, so its list can still be read
  // here.
  EXPECT_EQ(CommonItemDialogLayer::create("空", json::array())->list()->getItemCount(), 0u);
}

TEST_F(DialogTest, EditDialogFillsItsLayoutAndHandsOnWhatTheFieldHolds) {
  tw::ui::LayoutRef layout(EditDialogLayer::kLayout);
  ASSERT_TRUE(layout.ok()) << layout.error();
  // Reads positions from the untouched layout copy. The centring checks below are worked out from
  // these values, not from numbers written into the test.
  auto x = [&](const char* name) { return tw::ui::find(layout.root().get(), name)->getPositionX(); };
  // The loop further down fetches these widgets with getChildByName on the root and uses them
  // without a null check, so their place in the layout is checked first.
  for (const char* name : {"lb_content", "tf_input", "btn_ok", "btn_cancel", "lb_ok", "lb_cancel"})
    EXPECT_EQ(layout.root()->getChildByName(name) != nullptr, true) << name << " is a direct child of the root";

  std::vector<std::string> got;
  auto record = [&](const std::string& t) { got.push_back(t); };
  struct Case {
    const char* name;
    // An absent value means the caller passed no text. That differs from an empty string, and for
    // cancel it also hides the button and its label.
    std::optional<std::string> ok, cancel, placeholder;
    // An empty string means the field is never touched.
    const char* typed;
    const char* press;  // "btn_ok", "btn_cancel" or "" for a tap outside
    std::vector<std::string> got;
  };
  const std::vector<Case> cases = {
      {"OK with an empty field", "好", "不要", "请输入", "", "btn_ok", {""}},
      {"OK with typed text", std::nullopt, "取消", std::nullopt, "喵喵 ", "btn_ok", {"喵喵 "}},
      {"cancel calls nothing", "好", "不要", std::nullopt, "abc", "btn_cancel", {}},
      {"a tap outside closes without the callback", "好", std::nullopt, std::nullopt, "abc", "", {}},
      {"OK without a cancel text", std::nullopt, std::nullopt, std::nullopt, "", "btn_ok", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    tw::ui::LookupCollector lookups;
    auto d = EditDialogLayer::create("给你的猫起个名字", record, c.ok, c.cancel, c.placeholder);
    scene->addChild(d, 10);
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    tw::Node* root = d->layoutRoot();
    auto* btnOk = root->getChildByName("btn_ok");
    auto* btnCancel = root->getChildByName("btn_cancel");
    auto* lbOk = static_cast<tw::ui::Text*>(root->getChildByName("lb_ok"));
    auto* lbCancel = static_cast<tw::ui::Text*>(root->getChildByName("lb_cancel"));
    EXPECT_EQ(static_cast<tw::ui::Text*>(root->getChildByName("lb_content"))->getString(), "给你的猫起个名字");
    EXPECT_EQ(d->textField()->getPlaceHolder(), c.placeholder.value_or(""));
    // Without an OK text the label has to fall back to the layout's own 确定.
    EXPECT_EQ(lbOk->getString(), c.ok.value_or("确定")) << "the layout's text stays without an OK text";
    EXPECT_EQ(lbOk->getOutlineSize(), 2);
    EXPECT_EQ(lbCancel->getOutlineSize(), 2);
    EXPECT_EQ(btnCancel->isVisible(), c.cancel.has_value());
    EXPECT_EQ(lbCancel->isVisible(), c.cancel.has_value());
    if (c.cancel) {
      EXPECT_EQ(lbCancel->getString(), *c.cancel);
      EXPECT_FLOAT_EQ(btnOk->getPositionX(), x("btn_ok"));
    } else {
      // With cancel hidden, OK moves to the midpoint between the two buttons' places. Its label is
      // a sibling and not a child of the button, so it has to be moved separately and is checked
      // on its own.
      EXPECT_FLOAT_EQ(btnOk->getPositionX(), (x("btn_ok") + x("btn_cancel")) / 2);
      EXPECT_FLOAT_EQ(lbOk->getPositionX(), (x("lb_ok") + x("lb_cancel")) / 2);
      EXPECT_FLOAT_EQ(btnOk->getPositionY(), tw::ui::find(layout.root().get(), "btn_ok")->getPositionY());
    }
    // The pop-in has to finish before anything is tapped, so that the taps meet the widgets at
    // their final size.
    step(0.1f, 4);  // popped in
    if (*c.typed) {
      tapOn(d->textField());
      text(c.typed);
    }
    sounds.clear();
    if (*c.press) {
      tapOn(root->getChildByName(c.press));
      EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/button.wav"});
    } else {
      // This point lies outside the dialog, which closes with the back sound instead of the button
      // click.
      tap({20, 20});
      EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/back.wav"});
    }
    // A list holding one empty string means the callback ran with empty text, while an empty list
    // means it never ran. Unlike the input dialog, this one accepts an empty field.
    EXPECT_EQ(got, c.got);
    EXPECT_EQ(d->getParent(), nullptr) << "the dialog is gone";
  }
}

// ---- the request layer's mask and retry dialog ----

class NetUiTest : public WithLoopbackServer<DialogTest> {
 protected:
  // Gives null while no retry dialog is up, which lets the tests poll it in pumpUntil. The scene
  // owns the result and a tap on either button removes it, so it is looked up anew each time.
  CommonErrorDialogLayer* retryDialog() const {
    for (const auto& c : scene->getChildren())
      if (auto* d = dynamic_cast<CommonErrorDialogLayer*>(c.get())) return d;
    return nullptr;
  }
};

TEST_F(NetUiTest, MaskCoversTheSceneTurningAndTakesEveryTouch) {
  int pressed = 0;
  auto below = tw::ui::Button::create("ui/sample/button_n.png");
  below->setPosition(667, 375);
  // Counts every touch event, not whole taps, so one tap can add more than one. The last check
  // therefore asks for more than zero and not for exactly one.
  below->addTouchEventListener([&](tw::ui::Widget*, tw::ui::TouchEventType) { ++pressed; });
  scene->addChild(below);

  // Masks stack rather than merge, so two calls leave two nodes of the same name.
  netUi().addNetworkMask();
  netUi().addNetworkMask();
  ASSERT_EQ(countOnScene(KitNetUi::kMaskName), 2u);
  auto* mask = scene->getChildByName(KitNetUi::kMaskName);
  EXPECT_EQ(mask->getLocalZOrder(), UI_ZORDER * 10);
  auto* turning = tw::ui::find(mask, "loading_1");
  auto* still = tw::ui::find(mask, "loading_2");
  EXPECT_EQ(turning->getPosition(), (tw::Vec2{667, 375}));
  EXPECT_EQ(still->getPosition(), (tw::Vec2{667, 357}));
  // Half a second gives -90 degrees, a rate of 180 degrees a second anticlockwise. Two more
  // seconds add one full turn, so -450 comes back to -90 after fmod; an animation that ran once
  // and stopped would fail here.
  step(0.5f);
  EXPECT_NEAR(turning->getRotation(), -90, 0.1);
  step(2.f);
  EXPECT_NEAR(std::fmod(turning->getRotation(), 360.f), -90, 0.1) << "turns without end";
  // The button sits right under this point, so a count of zero shows that the mask swallowed the
  // touch. The same tap reaches the button once both masks are gone.
  tap({667, 375});
  EXPECT_EQ(pressed, 0);

  netUi().removeNetworkMask();  // one mask per reply
  EXPECT_EQ(countOnScene(KitNetUi::kMaskName), 1u);
  netUi().removeNetworkMask();
  netUi().removeNetworkMask();  // none left: nothing happens
  EXPECT_EQ(countOnScene(KitNetUi::kMaskName), 0u);
  tap({667, 375});
  EXPECT_GT(pressed, 0);
}

TEST_F(NetUiTest, TheToastAndTheRetryDialogStackAboveTheMask) {
  netUi().addNetworkMask();
  netUi().toast("服务器维护中", "");
  // Added last, but the order is judged by z-order and not by insertion: the mask is at UI_ZORDER
  // * 10, the dialog at UI_ZORDER * 11, and the toast must lie strictly between them.
  netUi().retryDialog("网络数据错误", [] {}, [] {});
  auto* mask = scene->getChildByName(KitNetUi::kMaskName);
  ASSERT_EQ(toasts().size(), 1u);
  auto* dialog = retryDialog();
  ASSERT_TRUE(dialog);
  EXPECT_LT(mask->getLocalZOrder(), toasts().front()->getLocalZOrder());
  EXPECT_LT(toasts().front()->getLocalZOrder(), dialog->getLocalZOrder());
  EXPECT_EQ(dialog->getLocalZOrder(), UI_ZORDER * 11);
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(dialog, "Label_value")->getString(), "网络数据错误");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(find(dialog, "Button_confirm"), "Label_text")->getString(), "重连");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(find(dialog, "Button_cancel"), "Label_text")->getString(), "取消");
}

TEST_F(NetUiTest, RetryResendsTheRequestAndCancelDropsIt) {
  startServer();
  // The next two Ping requests fail with HTTP 500 and the third gets the reply set below, so the
  // dialog has to come up twice before an answer arrives.
  server->fail("Ping", tw::localserver::Failure::Http500, 2);
  server->setReply("Ping", json{{"status", 0}, {"pong", 1}});
  std::vector<json> replies;
  // Records successes only, so the wait for a reply below cannot be met by a failed attempt.
  gameServerRequest(json::object(), "Ping", [&](const json& r, bool ok) {
    if (ok) replies.push_back(r);
  });
  EXPECT_EQ(countOnScene(KitNetUi::kMaskName), 1u) << "the mask is up while the request is out";
  // Nothing arrives until the loop is pumped. The mask must be gone by the time the dialog shows,
  // or it would still be standing for a request that has ended.
  ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
  EXPECT_EQ(countOnScene(KitNetUi::kMaskName), 0u);

  // This retry uses up the second failure. The dialog closes on the tap, and the next one found is
  // a new dialog for the resent request.
  tapOn(find(retryDialog(), "Button_confirm"));  // 重连: fails once more
  EXPECT_EQ(retryDialog(), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
  tapOn(find(retryDialog(), "Button_confirm"));  // 重连: now answered
  ASSERT_TRUE(pumpUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies.front().value("pong", 0), 1);
  // One original request and two retries.
  EXPECT_EQ(server->requests("Ping").size(), 3u);
  EXPECT_EQ(retryDialog(), nullptr);

  server->fail("Ping", tw::localserver::Failure::Http500, 1);
  std::vector<bool> outcomes;
  // This callback records failures as well, unlike the first one, because the outcome after a
  // cancel is what is being tested.
  gameServerRequest(json::object(), "Ping", [&](const json& r, bool ok) {
    replies.push_back(r);
    outcomes.push_back(ok);
  });
  ASSERT_TRUE(pumpUntil([&] { return retryDialog() != nullptr; }));
  // A failed attempt does not reach the caller while the dialog is open; the caller hears nothing
  // until the player has chosen.
  EXPECT_TRUE(outcomes.empty());
  tapOn(find(retryDialog(), "Button_cancel"));  // 取消: the request is dropped, its caller told
  EXPECT_EQ(retryDialog(), nullptr);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  // One reply from the answered request and one from the cancelled one.
  EXPECT_EQ(replies.size(), 2u);
  // Three requests from the first part and one from this part, so cancelling sent nothing more.
  EXPECT_EQ(server->requests("Ping").size(), 4u);
  // The cancelled request must also leave the pending count, or it would still be counted as
  // outstanding after its caller was told.
  EXPECT_EQ(pendingGameRequests(), 0);
}

}  // namespace
}  // namespace kittest
