// Layout files and lookups: the sample with every kind loads with its properties, malformed
// files are refused with the file name and the place of the fault, missing or wrong-kind
// names are reported with the layout's name (and a collector gathers them all), and clones of
// a template are deep and independent.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace tw::test {
namespace {

using ui::LookupCollector;

class LayoutFileTest : public UiTest {};

TEST_F(LayoutFileTest, SampleLoadsEveryKindWithItsProperties) {
  // The collector must exist before the lookups below, so that any name missing from the sample
  // shows up in the final check.
  LookupCollector missing;
  ui::LayoutRef layout("ui/sample_all_widgets.json");
  ASSERT_TRUE(layout.ok()) << layout.error();
  std::set<std::string> kinds;
  // The lambda calls itself, so it needs a named std::function captured by reference. Nodes that
  // are not widgets add no kind, but their children are still visited. The cast to const picks the
  // const overload of getChildren.
  std::function<void(Node*)> walk = [&](Node* n) {
    if (auto* w = dynamic_cast<ui::Widget*>(n)) kinds.insert(w->kind());
    for (auto& c : static_cast<const Node*>(n)->getChildren()) walk(c.get());
  };
  walk(layout.root().get());
  for (const char* k : {"Panel", "Button", "Text", "TextField", "ImageView", "TextBMFont", "LoadingBar",
                        "ProgressTimer", "RichText", "ScrollView", "ListView", "GridList", "PageView", "TableView",
                        "Widget"})
    EXPECT_TRUE(kinds.count(k)) << k;

  // The pointers returned by these lookups belong to the layout's tree, so the layout has to
  // outlive them.
  auto* ok = layout.require<ui::Button>("Button_ok");
  EXPECT_EQ(ok->getTitleText(), "确定");
  EXPECT_EQ(ok->getContentSize(), (Size{200, 56}));
  EXPECT_TRUE(ok->isScale9Enabled());
  EXPECT_FALSE(layout.require<ui::Button>("Button_disabled")->isEnabled());
  auto* name = layout.require<ui::TextField>("TextField_name");
  // Characters and bytes are limited separately. Eight Chinese characters of three UTF-8 bytes
  // each fill 24 bytes exactly, so such a text meets both limits together.
  EXPECT_EQ(name->getMaxLength(), 8u);
  EXPECT_EQ(name->getMaxBytes(), 24u);
  EXPECT_EQ(name->getPlaceHolder(), "请输入名字");
  EXPECT_FLOAT_EQ(layout.require<ui::LoadingBar>("LoadingBar_hp")->getPercent(), 65);
  EXPECT_EQ(layout.require<ui::ProgressTimer>("ProgressTimer_bar")->getType(), ui::ProgressTimer::Type::Bar);
  auto* map = layout.require<ui::ScrollView>("ScrollView_map");
  EXPECT_EQ(map->getDirection(), ui::ScrollDirection::Both);
  EXPECT_EQ(map->getInnerContainerSize(), (Size{600, 400}));
  EXPECT_NE(ui::find(map->getInnerContainer(), "Image_map"), nullptr);  // children go into the container
  auto* list = layout.require<ui::ListView>("ListView_items");
  EXPECT_EQ(list->getItemCount(), 1u);
  EXPECT_FLOAT_EQ(list->getItemsMargin(), 6);
  auto* grid = layout.require<ui::GridList>("GridList_bag");
  EXPECT_EQ(grid->getUnitCount(), 3u);
  EXPECT_EQ(grid->getItemMargin(), (Vec2{8, 8}));
  ASSERT_NE(grid->getDefaultItem(), nullptr);
  EXPECT_EQ(grid->getCellSize(), (Size{96, 96}));
  EXPECT_EQ(layout.require<ui::PageView>("PageView_pages")->getPageCount(), 2u);
  EXPECT_EQ(layout.require<ui::RichText>("RichText_notice")->getElements().size(), 5u);
  EXPECT_FALSE(layout.require("Widget_touch")->isVisible());
  // The vertical panel stacks its children from the top with their margins, centred.
  auto* panel = layout.require<ui::Layout>("Panel_buttons");
  EXPECT_EQ(panel->getLayoutType(), ui::Layout::Type::Vertical);
  // The position is the button's centre. With a height of 56, y = 210 - 12 - 28 = 170 puts its top
  // edge at 198, 12 below 210, and x = 150 spreads its width of 200 over 50..250.
  EXPECT_EQ(ok->getPosition(), (Vec2{150, 210 - 12 - 28}));
  // The streamed part runs only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(missing.reports().empty()) << missing.reports().front();
}

TEST_F(LayoutFileTest, MalformedFilesAreRefusedWithTheirNameAndPlace) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // part of the error
  };
  // Leaves the outer object open: each case that uses it supplies the root widget and then one
  // more closing brace.
  const std::string head = R"({"format": "tw-layout", "version": 1, "root": )";
  // The expected text includes the path to the fault, with list positions counted from 0. In the
  // wrong-shape case the Text at children[0] is fine and the Panel after it has a size of one
  // number, hence root.children[1].size.
  const std::vector<Case> cases = {
      {"not JSON", "{\"kind\": ", "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"unknown kind", head + R"({"kind": "Slider"}})", "root.kind: unknown kind 'Slider'"},
      {"missing kind", head + R"({"name": "x"}})", "root.kind: missing"},
      {"size of the wrong shape", head + R"({"kind": "Panel", "children": [{"kind": "Text"}, {"kind": "Panel", "size": [1]}]}})",
       "root.children[1].size: expected [number, number]"},
      {"negative size", head + R"({"kind": "Panel", "size": [-5, 10]}})", "root.size: number out of range"},
      {"text where a bool goes", head + R"({"kind": "Button", "touchEnabled": "yes"}})", "root.touchEnabled: expected true or false"},
      {"colour out of range", head + R"({"kind": "Panel", "backgroundColor": [0, 300, 0]}})", "root.backgroundColor"},
      {"unknown choice", head + R"({"kind": "ListView", "direction": "diagonal"}})", "'diagonal' is not one of"},
      {"children not a list", head + R"({"kind": "Panel", "children": {}}})", "root.children: expected a list"},
      {"child not an object", head + R"({"kind": "Panel", "children": [3]}})", "root.children[0]: expected a widget object"},
      {"bad rich element", head + R"({"kind": "RichText", "elements": [{"type": "video"}]}})", "root.elements[0].type"},
      {"wrong format", R"({"format": "other", "version": 1, "root": {"kind": "Panel"}})", "format"},
      {"newer version", R"({"format": "tw-layout", "version": 2, "root": {"kind": "Panel"}})", "version"},
      {"tag not whole", head + R"({"kind": "Panel", "tag": 1.5}})", "root.tag: expected a whole number"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto w = ui::loadLayoutFromText(c.text, "ui/broken.json", &error);
    EXPECT_EQ(w, nullptr) << c.name;
    // rfind with a start of 0 can match only at the very beginning, so this requires the file name
    // as a prefix.
    EXPECT_EQ(error.rfind("ui/broken.json: ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }
  // Deep nesting is refused, not followed down the stack.
  std::string deep;
  // Each round opens one panel and its child list, and the second loop closes them all again. The
  // text is therefore balanced, and the depth of 200 is the only thing to refuse.
  for (int i = 0; i < 200; ++i) deep += R"({"kind": "Panel", "children": [)";
  deep += R"({"kind": "Panel"})";
  for (int i = 0; i < 200; ++i) deep += "]}";
  std::string error;
  EXPECT_EQ(ui::loadLayoutFromText(deep, "ui/deep.json", &error), nullptr);
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

// Goes through loadLayout, which reads from disk, where the test above hands over the text
// directly. The file written here is a bare widget object with no format header, and it must load
// as well.
TEST_F(LayoutFileTest, MissingFileAndRealFilesOnDisk) {
  std::string error;
  EXPECT_EQ(ui::loadLayout("ui/no_such_layout.json", &error), nullptr);
  EXPECT_EQ(error, "ui/no_such_layout.json: file not found");

  const auto dir = std::filesystem::path(TW_BINARY_DIR) / "ui_layout_test";
  // Does nothing if the directory is already there, so the test can be run again in the same build
  // tree.
  std::filesystem::create_directories(dir);
  const auto file = (dir / "small.json").string();
  // The stream is a temporary that closes at the end of this statement, so the content is on disk
  // before loadLayout opens the file.
  std::ofstream(file) << R"({"kind": "Panel", "name": "Panel_root", "size": [100, 50], "children": [
      {"kind": "Text", "name": "Label_title", "text": "标题", "tag": 7, "z": 3, "anchor": [0, 1], "position": [5, 45]}]})";
  auto root = ui::loadLayout(file, &error);
  ASSERT_NE(root, nullptr) << error;
  EXPECT_EQ(root->getLayoutFile(), file);
  auto* title = ui::find<ui::Text>(root.get(), "Label_title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "标题");
  EXPECT_EQ(title->getTag(), 7);
  EXPECT_EQ(title->getLocalZOrder(), 3);
  EXPECT_EQ(title->getAnchorPoint(), (Vec2{0, 1}));
  EXPECT_EQ(title->getPosition(), (Vec2{5, 45}));
  // The file gives the title no size, so a width above 0 shows that it was measured from the text.
  EXPECT_GT(title->getContentSize().width, 0);
}

TEST_F(LayoutFileTest, MissingAndWrongKindNamesAreReportedWithTheFileAndNeverCrash) {
  auto root = ui::loadLayoutFromText(
      R"({"kind": "Panel", "children": [{"kind": "Text", "name": "Label_title"}, {"kind": "Button", "name": "Button_ok"}]})",
      "ui/dialog.json");
  ASSERT_NE(root, nullptr);
  // Set up after loading and before the lookups, it receives the reports from every lookup up to
  // the point where a second collector is created.
  LookupCollector collector;
  // A successful lookup must leave no report; this name is absent from the expected list below.
  ui::require<ui::Button>(root.get(), "Button_ok");
  auto* cancel = ui::require<ui::Button>(root.get(), "Button_cancel");
  cancel->setTitleText("取消");  // a stand-in: usable, not in the tree
  cancel->addClickEventListener([](ui::Widget*) {});
  EXPECT_EQ(cancel->getParent(), nullptr);
  // The name exists but belongs to a Text. Passing that object off as a Button would be undefined
  // behaviour, so a separate Button comes back, recognisable by its having no parent.
  auto* title = ui::require<ui::Button>(root.get(), "Label_title");
  EXPECT_EQ(title->getParent(), nullptr);
  // Lookups under a sub-widget still name the file of the tree.
  ui::require(root->getWidgetChildren().front(), "Panel_text");
  // Reports come in the order of the lookups. The last search began at the title widget, which has
  // no layout name of its own to offer, yet the message carries the name of the whole tree.
  EXPECT_EQ(collector.reports(), (std::vector<std::string>{
                                     "ui/dialog.json: no widget named 'Button_cancel'",
                                     "ui/dialog.json: 'Label_title' is a Text, not a Button",
                                     "ui/dialog.json: no widget named 'Panel_text'",
                                 }));
  EXPECT_EQ(ui::find<ui::Button>(root.get(), "Label_title"), nullptr);  // find is quiet

  // A layout that failed to load still answers every lookup.
  LookupCollector second;
  // Created while the first collector is still alive, so this also checks which of two nested
  // collectors gets a report.
  ui::LayoutRef broken("ui/no_such_layout.json");
  EXPECT_FALSE(broken.ok());
  // The load failed, so there is no tree to search, but the lookup still returns a usable list.
  // The call on it has to get through even though that list was never given an item model.
  broken.require<ui::ListView>("ListView_items")->pushBackDefaultItem();
  // Only the lookup is reported here. The failed load adds no entry, as it is signalled through
  // ok() instead.
  EXPECT_EQ(second.reports(), (std::vector<std::string>{"ui/no_such_layout.json: no widget named 'ListView_items'"}));
  EXPECT_TRUE(collector.reports().size() == 3u);  // the inner collector took that one
}

TEST_F(LayoutFileTest, ClonesOfATemplateAreDeepAndIndependent) {
  // The template spells out many properties, several of them deliberately unusual (hidden, opacity
  // 200, four different margins), so that a property lost in cloning shows up as a mismatch below.
  auto root = ui::loadLayoutFromText(R"({"kind": "Panel", "name": "Panel_item_clone", "size": [280, 60],
      "touchEnabled": true, "backgroundColor": [1, 2, 3], "backgroundOpacity": 90, "visible": false, "tag": 4,
      "opacity": 200, "margin": [1, 2, 3, 4], "children": [
        {"kind": "ImageView", "name": "Image_icon", "image": "ui/sample/icon.png", "scale": 0.5, "tint": "grey"},
        {"kind": "Text", "name": "Label_name", "text": "物品", "textColor": [9, 8, 7], "outlineSize": 2},
        {"kind": "Button", "name": "Button_use", "title": "使用", "enabled": false},
        {"kind": "TextField", "name": "TextField_n", "placeholder": "数量", "maxBytes": 6},
        {"kind": "ListView", "name": "ListView_inner", "size": [50, 50], "itemMargin": 3,
         "children": [{"kind": "Text", "name": "Label_row", "text": "1"}]}]})",
      "ui/cell.json");
  ASSERT_NE(root, nullptr);
  // The downcast holds because the root's kind is Panel, which is built as a Layout. The pointer
  // does not own anything, so the root must stay alive.
  auto* model = static_cast<ui::Layout*>(root.get());
  auto copy = std::static_pointer_cast<ui::Layout>(model->clone());
  EXPECT_EQ(copy->getName(), "Panel_item_clone");
  EXPECT_FALSE(copy->isVisible());
  EXPECT_TRUE(copy->isTouchEnabled());
  EXPECT_EQ(copy->getTag(), 4);
  EXPECT_EQ(copy->getOpacity(), 200);
  EXPECT_EQ(copy->getBackgroundColor(), (Color3B{1, 2, 3}));
  EXPECT_EQ(copy->getBackgroundColorOpacity(), 90);
  EXPECT_EQ(copy->getLayoutMargin(), (ui::Margin{1, 2, 3, 4}));
  auto* icon = ui::find<ui::ImageView>(copy.get(), "Image_icon");
  ASSERT_NE(icon, nullptr);
  // Different addresses prove that the child was copied rather than shared with the template.
  EXPECT_NE(icon, ui::find<ui::ImageView>(model, "Image_icon"));
  EXPECT_EQ(icon->getTint(), Tint::Grey);
  EXPECT_FLOAT_EQ(icon->getScaleX(), 0.5f);
  EXPECT_EQ(icon->getTextureFile(), "ui/sample/icon.png");
  // The content size stays at 64 x 64 although the scale is 0.5, so scaling is kept apart from the
  // size and must not be applied twice.
  EXPECT_EQ(icon->getContentSize(), (Size{64, 64}));
  auto* label = ui::find<ui::Text>(copy.get(), "Label_name");
  EXPECT_EQ(label->getString(), "物品");
  // The file gives three colour components, and the fourth, alpha, comes out as 255.
  EXPECT_EQ(label->getTextColor(), (Color4B{9, 8, 7, 255}));
  EXPECT_EQ(label->getOutlineSize(), 2);
  EXPECT_FALSE(ui::find<ui::Button>(copy.get(), "Button_use")->isEnabled());
  EXPECT_EQ(ui::find<ui::Button>(copy.get(), "Button_use")->getTitleText(), "使用");
  EXPECT_EQ(ui::find<ui::TextField>(copy.get(), "TextField_n")->getMaxBytes(), 6u);
  auto* inner = ui::find<ui::ListView>(copy.get(), "ListView_inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getItemCount(), 1u);
  EXPECT_FLOAT_EQ(inner->getItemsMargin(), 3);
  // List items sit deeper than ordinary children, so the copy has to reach them as well. Sharing
  // an item would let one list alter the other.
  EXPECT_NE(inner->getItem(0), ui::find<ui::ListView>(model, "ListView_inner")->getItem(0));
  // Changing the clone leaves the template alone.
  label->setString("改");
  // The text was changed on the copy's label, so the template must still show the old one.
  EXPECT_EQ(ui::find<ui::Text>(model, "Label_name")->getString(), "物品");
  EXPECT_EQ(model->getWidgetChildren().size(), copy->getWidgetChildren().size());

  // Clones of a template work as list cells: each one takes its own touches.
  copy->setVisible(true);
  auto list = ui::ListView::create();
  list->setContentSize(Size{300, 300});
  // The copy was made visible just before this, because visibility is cloned along with the rest
  // and hidden cells would take no touches. Each push below makes a new cell from this model.
  list->setItemModel(copy);
  list->pushBackDefaultItem();
  list->pushBackDefaultItem();
  scene->addChild(list);
  std::vector<long> touched;
  // The index is captured by value so that each cell reports its own number; the list of touched
  // cells is shared by reference.
  for (size_t i = 0; i < 2; ++i)
    list->getItem(i)->addTouchEventListener([&touched, i](ui::Widget*, ui::TouchEventType t) {
      // Counting only the ended event gives one entry per tap; began would otherwise add a second.
      if (t == ui::TouchEventType::Ended) touched.push_back(static_cast<long>(i));
    });
  // Cells are 280 x 60 in a list 300 high, stacked from the top. The taps are at the middle of
  // each: x = 140, and y = 300 - 30 and 240 - 30.
  tap({140, 270});  // first row: 240..300
  tap({140, 210});  // second row: 180..240
  EXPECT_EQ(touched, (std::vector<long>{0, 1}));
}

}  // namespace
}  // namespace tw::test
