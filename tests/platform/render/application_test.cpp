// The command line, the --input script (parser and player) and whole headless runs.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "gl_test_support.h"
#include "platform/render/application.h"
#include "platform/render/sprite.h"
#include "platform/render/test_scene.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Puts a program name in front, as argv[0] holds one, so the tests list only the options. The list
// is taken by value, so the insert does not change the caller's table.
ParseOutcome parse(std::vector<const char*> args, AppOptions& o, std::string& err) {
  args.insert(args.begin(), "tarnwick");
  return parseCommandLine(static_cast<int>(args.size()), args.data(), o, err);
}

TEST(CommandLine, OptionsAndTheirErrors) {
  AppOptions o;
  std::string err;
  ASSERT_EQ(parse({"--headless", "--frames", "5", "--seconds", "2.5", "--screenshot", "a.png", "--input", "s.txt",
                   "--settings", "my.json", "--target", "android", "--set", "httpTimeoutMs=500", "--set",
                   "endpoints.game.port=1", "--layout", "ui/a.json"},
                  o, err),
            ParseOutcome::Run)
      << err;
  EXPECT_EQ(o.mode, WindowMode::Headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_DOUBLE_EQ(o.seconds, 2.5);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.inputScript, "s.txt");
  EXPECT_EQ(o.settingsFile, "my.json");
  EXPECT_EQ(o.target, "android");
  // A repeated --set adds to the list in the order given and does not replace the earlier value.
  EXPECT_EQ(o.settingOverrides, (std::vector<std::string>{"httpTimeoutMs=500", "endpoints.game.port=1"}));
  EXPECT_EQ(o.layout, "ui/a.json");
  AppOptions w;
  EXPECT_EQ(parse({"--fullscreen"}, w, err), ParseOutcome::Run);
  EXPECT_EQ(w.mode, WindowMode::Fullscreen);
  // Help wins even though valid options stand before it.
  EXPECT_EQ(parse({"--frames", "1", "--help"}, w, err), ParseOutcome::Help);

  struct Bad {
    std::vector<const char*> args;
    const char* error;
  };
  // Numbers must be whole and complete: "12x" is refused instead of being read as 12, and "nan" is
  // refused although the C library parses it as a number. "=1" has the equals sign but no key.
  const Bad bad[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-2"}, "--frames needs a whole number"},
      {{"--frames", "12x"}, "--frames needs a whole number"},
      {{"--seconds", "soon"}, "--seconds needs a number"},
      {{"--seconds", "nan"}, "--seconds needs a number"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--set", "novalue"}, "--set needs KEY=VALUE"},
      {{"--set", "=1"}, "--set needs KEY=VALUE"},
      {{"extra"}, "unknown option 'extra'"},
  };
  for (const auto& b : bad) {
    // Fresh options and a fresh error text for each case, so nothing left by an earlier one can
    // make it pass.
    AppOptions x;
    std::string e;
    EXPECT_EQ(parse(b.args, x, e), ParseOutcome::Error) << b.error;
    // Only a fragment is looked for, so the message may say more around it.
    EXPECT_NE(e.find(b.error), std::string::npos) << e;
  }
  EXPECT_NE(usageText("tarnwick").find("--input FILE"), std::string::npos);
}

TEST(CommandLine, ModeDefaultsToHeadlessWithoutADisplay) {
  // Copied into strings, because the pointer getenv returns may not survive the changes made
  // below. A variable that was unset is kept as an empty string.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  AppOptions o;
  std::string err;
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  // The same options object goes through all three calls, so the parser has to set the mode anew
  // each time: Headless, then Windowed once a display is named, then Headless again because the
  // option beats the display.
  parse({}, o, err);
  EXPECT_EQ(o.mode, WindowMode::Headless);
  ::setenv("DISPLAY", ":9", 1);
  parse({}, o, err);
  EXPECT_EQ(o.mode, WindowMode::Windowed);
  parse({"--headless"}, o, err);
  EXPECT_EQ(o.mode, WindowMode::Headless);
  // The environment belongs to the whole test process, so later tests need the old values back. An
  // empty copy means unset, and the variable is removed again.
  if (display.empty()) ::unsetenv("DISPLAY");
  else ::setenv("DISPLAY", display.c_str(), 1);
  // No else branch is needed: the variable was already removed above.
  if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST(InputScript, GoodLinesBecomeCommands) {
  using K = ScriptCommand::Kind;
  const std::string text =
      "# a comment\n"
      "\n"
      "wait 0.5\n"
      "frames 3\n"
      "tap 100 200.5\n"
      "tap @start_button\n"
      "drag 1 2 3 4\n"
      "drag 1 2 3 4 1.5\n"
      "key escape\n"
      "key F11\n"
      "key 7\n"
      "text 你好 world\r\n"
      "   screenshot out/a.png\n";
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(parseInputScript(text, cmds, err)) << err;
  ASSERT_EQ(cmds.size(), 11u);
  EXPECT_EQ(cmds[0].kind, K::Wait);
  EXPECT_DOUBLE_EQ(cmds[0].seconds, 0.5);
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[1].frames, 3);
  EXPECT_EQ(cmds[2].from, Vec2(100, 200.5f));
  EXPECT_EQ(cmds[3].kind, K::TapNode);
  // The @ marks a node name and is not part of the stored text.
  EXPECT_EQ(cmds[3].text, "start_button");
  // A drag without a time gets 0.25 seconds; the next one names its own 1.5.
  EXPECT_DOUBLE_EQ(cmds[4].seconds, 0.25);
  EXPECT_EQ(cmds[5].to, Vec2(3, 4));
  EXPECT_DOUBLE_EQ(cmds[5].seconds, 1.5);
  // The script name escape gives the same code as the back key.
  EXPECT_EQ(cmds[6].key, KeyCode::Back);
  EXPECT_EQ(cmds[7].key, KeyCode::F11);
  EXPECT_EQ(cmds[8].key, KeyCode::Digit7);
  // The space inside the text is kept, while the carriage return of a Windows line end is dropped.
  EXPECT_EQ(cmds[9].text, "你好 world");
  EXPECT_EQ(cmds[10].kind, K::Screenshot);
  // Spaces before the command are skipped.
  EXPECT_EQ(cmds[10].text, "out/a.png");
  EXPECT_EQ(cmds[10].line, 13);
}

TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Each command checks the number, the form and the range of its arguments: "wait 1 2" has one
  // too many, "frames 2.5" is not whole, "tap @" has no name, "waitfor name" lacks the @, and a
  // negative time is refused in wait, drag and waitfor.
  const Case cases[] = {
      {"jump 1 2", "unknown command 'jump'"},
      {"wait", "wait needs"},
      {"wait -1", "wait needs"},
      {"wait 1 2", "wait needs"},
      {"frames 2.5", "frames needs"},
      {"tap 10", "tap needs"},
      {"tap x y", "tap needs"},
      {"tap @", "tap needs"},
      {"drag 1 2 3", "drag needs"},
      {"drag 1 2 3 4 -1", "drag needs"},
      {"key", "key needs"},
      {"key F13", "key needs"},
      {"key ctrl", "key needs"},
      {"text", "text needs"},
      {"screenshot", "screenshot needs"},
      {"screenshot a b", "screenshot needs"},
      {"waitfor", "waitfor needs"},
      {"waitfor name", "waitfor needs"},
      {"waitfor @a soon", "waitfor needs"},
      {"waitfor @a -1", "waitfor needs"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptCommand> cmds;
    std::string err;
    // The bad line is always the third, after a good line and a comment and before another good
    // line, so the number in the error must count the comment too.
    EXPECT_FALSE(parseInputScript(std::string("wait 1\n# fine\n") + c.line + "\nwait 1\n", cmds, err)) << c.line;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(err.rfind("line 3: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.error), std::string::npos) << err;
    // All or nothing: the valid "wait 1" on the first line is not left in the list either.
    EXPECT_TRUE(cmds.empty());
  }
}

// The director is one instance shared by the whole process, so it is reset before and after each
// test and no scene or listener leaks into the next.
class ScriptPlayerTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    Director::getInstance()->reset();
  }
  void TearDown() override { Director::getInstance()->reset(); }
};

TEST_F(ScriptPlayerTest, TapsNodesByNameDragsKeysAndWaitsFrameByFrame) {
  Director& d = *Director::getInstance();
  auto scene = Scene::create();
  auto panel = Node::create();
  panel->setPosition(100, 100);
  auto button = Node::create();
  button->setName("ok_button");
  button->setContentSize(Size{80, 40});
  button->setPosition(200, 50);  // world box 300..380 x 150..190
  panel->addChild(button);
  scene->addChild(panel);
  d.runWithScene(scene);
  std::vector<std::string> log;
  auto touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [&](const Touch& t, const InputEvent&) {
    log.push_back("began " + std::to_string(static_cast<int>(t.location.x)) + "," +
                  std::to_string(static_cast<int>(t.location.y)));
    // Returning true claims the touch; without that the moved and ended calls would not follow.
    // There is no test of the position, so the drag that starts at 0,0 is logged as well as the
    // tap.
    return true;
  };
  touch->onTouchMoved = [&](const Touch&, const InputEvent&) { log.push_back("moved"); };
  touch->onTouchEnded = [&](const Touch& t, const InputEvent&) {
    log.push_back("ended " + std::to_string(static_cast<int>(t.location.x)));
  };
  d.getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, button.get());
  auto keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [&](KeyCode k, const InputEvent&) { log.push_back("key " + std::to_string(static_cast<int>(k))); };
  keys->onTextInput = [&](const std::string& s, const InputEvent&) { log.push_back("text " + s); };
  d.getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);

  std::vector<ScriptCommand> cmds;
  std::string err;
  // The short times keep the run countable: at 60 frames a second, 0.05 seconds are 3 frames.
  ASSERT_TRUE(parseInputScript("tap @ok_button\nwait 0.05\nscreenshot a.png\ndrag 0 0 60 0 0.05\nkey B\ntext hi\n", cmds, err));
  ScriptPlayer player(cmds);
  std::vector<std::vector<std::string>> shotsPerFrame;
  int frames = 0;
  // The limit of 100 frames ends the loop if the player never finishes.
  while (!player.finished() && frames < 100) {
    std::vector<std::string> shots;
    // The player goes first and the director steps after it, so the input of a frame is in place
    // before that frame's step.
    ASSERT_TRUE(player.advance(1.f / 60, d, shots, &err)) << err;
    shotsPerFrame.push_back(shots);
    d.step(1.f / 60);
    ++frames;
  }
  // The tap lands on the middle of the button's world box: 300 + 80/2 = 340 and 150 + 40/2 = 170.
  const std::vector<std::string> want = {"began 340,170", "ended 340", "began 0,0", "moved", "moved", "moved",
                                         "ended 60", "key " + std::to_string(static_cast<int>(KeyCode::B)), "text hi"};
  EXPECT_EQ(log, want);
  // tap: 2 frames; wait 0.05 s: 3 frames; drag over 0.05 s: 4 frames; key: 2; text: 1.
  EXPECT_EQ(frames, 12);
  ASSERT_GE(shotsPerFrame.size(), 6u);
  // The tap fills frames 0 and 1 and the wait frames 2 to 4, so the shot falls in frame 5. It
  // takes no frame of its own: the drag begins in the same one.
  EXPECT_EQ(shotsPerFrame[5], std::vector<std::string>{"a.png"});  // right after the wait
}

// waitfor goes on as soon as the node is shown in the running scene, frames stepping meanwhile, and
// stops the script with its line once its real-time limit has passed.
TEST_F(ScriptPlayerTest, WaitForGoesOnWhenTheNodeAppearsAndFailsAfterItsLimit) {
  Director& d = *Director::getInstance();
  auto scene = Scene::create();
  d.runWithScene(scene);
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(parseInputScript("waitfor @late\nscreenshot after.png\nwaitfor @never 0\n", cmds, err)) << err;
  EXPECT_EQ(cmds[0].kind, ScriptCommand::Kind::WaitFor);
  // A waitfor without a limit gets 30 seconds.
  EXPECT_DOUBLE_EQ(cmds[0].seconds, 30);
  ScriptPlayer player(cmds);
  std::vector<std::string> shots;
  // The wait must keep returning true while it is pending; only a passed limit makes advance fail.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(player.advance(1.f / 60, d, shots, &err)) << err;
    d.step(1.f / 60);
  }
  EXPECT_TRUE(shots.empty()) << "still waiting for 'late'";
  auto holder = Node::create();
  // Hidden before it is added, so the named node is first found in the scene while its parent
  // hides it.
  holder->setVisible(false);
  auto late = Node::create();
  late->setName("late");
  holder->addChild(late);
  scene->addChild(holder);
  ASSERT_TRUE(player.advance(1.f / 60, d, shots, &err)) << err;
  EXPECT_TRUE(shots.empty()) << "'late' is there but hidden by its parent";
  holder->setVisible(true);
  // Once the node shows, a single call finishes the wait and also runs the screenshot line behind
  // it.
  ASSERT_TRUE(player.advance(1.f / 60, d, shots, &err)) << err;  // 'late' is there; 'never' starts
  EXPECT_EQ(shots, std::vector<std::string>{"after.png"});
  bool ok = true;
  // The limit is 0 and counted in real time, so the failure is expected within a few calls; 1000
  // only bounds the loop.
  for (int i = 0; i < 1000 && ok; ++i) ok = player.advance(1.f / 60, d, shots, &err);
  EXPECT_FALSE(ok);
  EXPECT_NE(err.find("line 3"), std::string::npos) << err;
  EXPECT_NE(err.find("never"), std::string::npos) << err;
}

TEST_F(ScriptPlayerTest, TapOnANameNotOnScreenStopsWithTheLine) {
  Director& d = *Director::getInstance();
  d.runWithScene(Scene::create());
  std::vector<ScriptCommand> cmds;
  std::string err;
  ASSERT_TRUE(parseInputScript("wait 0\ntap @ghost\n", cmds, err));
  ScriptPlayer player(cmds);
  std::vector<std::string> shots;
  EXPECT_FALSE(player.advance(1.f / 60, d, shots, &err));
  EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  EXPECT_NE(err.find("ghost"), std::string::npos) << err;
}

// Each run gets an empty director and its own scratch folder, removed afterwards together with the
// scripts and pictures in it.
class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GLTest::dropContext();  // the application makes its own context
    Director::getInstance()->reset();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir = fs::temp_directory_path() / ("tw_run_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    Director::getInstance()->reset();
    fs::remove_all(dir);
  }
  // Returns the picture as four bytes a pixel, top row first. When the file cannot be read the
  // result is empty and w and h keep their values, so callers start them at 0 and assert the size
  // before they index a pixel.
  static std::vector<uint8_t> load(const std::string& file, int& w, int& h) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return {};
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, whatever
    // format the file had.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    // Whole rows of pitch bytes are copied, while callers count w * 4 bytes a row; the two agree
    // as long as the rows carry no padding.
    std::vector<uint8_t> px(static_cast<const uint8_t*>(s->pixels),
                            static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch * s->h));
    SDL_FreeSurface(s);
    return px;
  }
  fs::path dir;
};

TEST_F(HeadlessRunTest, TestSceneRunsFiveFramesAndWritesItsScreenshot) {
  AppOptions o;
  o.frames = 5;
  o.screenshot = (dir / "out.png").string();
  int code = 0;
  // Declared outside the block because the scheduled callback refers to it and must not outlive
  // it.
  uint64_t frames = 0;
  {
    Application app(o);
    code = app.run([&] {
      auto s = createEngineTestScene();
      // An interval of 0 runs the callback on each step, so the count equals the number of steps.
      s->schedule([&](float) { ++frames; }, 0, "count");
      return s;
    });
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(frames, 5u);
  int w = 0, h = 0;
  auto px = load(o.screenshot, w, h);
  // A fatal check, since with an empty picture the pixel reads below would go out of bounds.
  ASSERT_EQ(w, 1334);
  ASSERT_EQ(h, 750);
  // Gives the sum of the three colours, 0 to 765. The file's first row is the top one, so a height
  // y counted from the bottom lies in row h - 1 - y.
  auto lum = [&](int x, int y) {  // y from the bottom, design points
    const uint8_t* p = &px[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
    return p[0] + p[1] + p[2];
  };
  // The hole of the darkening layer lies around the logo (250, 520): the background just
  // inside it is brighter than the same background outside.
  EXPECT_GT(lum(250, 400 + 12), lum(250, 380 - 12));
  EXPECT_GT(lum(250, 520), 300);  // the logo's bright centre
}

TEST_F(HeadlessRunTest, SecondsCountFixedStepsAndScriptScreenshotsAreWritten) {
  std::ofstream(dir / "script.txt") << "wait 0.1\nscreenshot " << (dir / "mid.png").string() << "\nframes 2\n";
  AppOptions o;
  o.seconds = 0.5;
  o.inputScript = (dir / "script.txt").string();
  uint64_t frames = 0;
  int code = Application(o).run([&] {
    auto s = Scene::create();
    s->schedule([&](float) { ++frames; }, 0, "count");
    return s;
  });
  EXPECT_EQ(code, 0);
  // 0.5 seconds at 60 steps a second. The script is through after 9 frames, but with a limit set
  // the run goes on until that limit.
  EXPECT_EQ(frames, 30u);
  EXPECT_TRUE(fs::exists(dir / "mid.png"));
  // Without a limit a headless run stops at the end of its script.
  frames = 0;
  AppOptions untilScriptEnds;
  untilScriptEnds.inputScript = o.inputScript;
  EXPECT_EQ(Application(untilScriptEnds).run([&] {
    auto s = Scene::create();
    s->schedule([&](float) { ++frames; }, 0, "count");
    return s;
  }), 0);
  EXPECT_EQ(frames, 9u);  // 7 frames of waiting, then 2
}

TEST_F(HeadlessRunTest, WindowEventsBecomeDesignPointTouchesAndKeys) {
  std::vector<std::string> log;
  // Coordinates are cut to whole numbers, so 562.5 is logged as 562.
  auto record = [&](const char* what, Vec2 p) {
    log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  };
  uint64_t frames = 0;
  AppOptions o;
  o.frames = 50;
  // The events are queued inside the function that makes the first scene: by then the application
  // is up and its listeners are registered, and no frame has read events yet, so they are all
  // handled together.
  int code = Application(o).run([&] {
    auto scene = Scene::create();
    scene->schedule([&](float) { ++frames; }, 0, "count");
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](const Touch& t, const InputEvent& e) {
      // The mouse comes in as touch 0 and a finger under another id, which the log tells apart.
      record(e.touchId == 0 ? "began" : "finger", t.location);
      return true;
    };
    touch->onTouchMoved = [&](const Touch& t, const InputEvent&) { record("moved", t.location); };
    touch->onTouchEnded = [&](const Touch& t, const InputEvent&) { record("ended", t.location); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(touch, 1);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, const InputEvent&) { log.push_back("key " + std::to_string(static_cast<int>(k))); };
    keys->onTextInput = [&](const std::string& t, const InputEvent&) { log.push_back("text " + t); };
    Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(keys, 2);
    // The window is 1334 x 750 pixels: one pixel a point, y flipped.
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    push(e);
    // SDL_Event is a union, so it is cleared before another kind is filled in; leftovers of the
    // button event would otherwise be read as motion fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEMOTION;  // no button held: not a touch
    e.motion.x = 5;
    e.motion.y = 5;
    push(e);
    // The same motion event again, now with the left button held, which makes it a drag of the
    // touch that began.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = 200;
    e.motion.y = 150;
    push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 200;
    e.button.y = 150;
    push(e);
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    // SDL gives finger positions as parts of the window, from 0 to 1. Here 0.5 * 1334 = 667
    // across, and 0.25 * 750 = 187.5 from the top is 562.5 from the bottom.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    // Five keys but four log entries: escape and the back key both arrive as Back, and caps lock
    // produces nothing.
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_F1, SDLK_q, SDLK_CAPSLOCK}) {
      e = SDL_Event{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = k;
      push(e);
    }
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "你");
    push(e);
    e = SDL_Event{};
    e.type = SDL_QUIT;  // ends the run before its 50 frames
    push(e);
    return scene;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(frames, 0u);  // the quit came in the first frame's events
  auto k = [](KeyCode c) { return "key " + std::to_string(static_cast<int>(c)); };
  // y is turned over: 50 from the top becomes 750 - 50 = 700 and 150 becomes 600. The motion
  // without a button leaves no entry.
  const std::vector<std::string> want = {"began 100,700", "moved 200,600", "ended 200,600", "finger 667,562",
                                         k(KeyCode::Back), k(KeyCode::Back), k(KeyCode::F1), k(KeyCode::Q), "text 你"};
  EXPECT_EQ(log, want);
}

// A node that counts how often it is drawn.
class DrawCounter : public Node {
 public:
  long draws = 0;
  // Counts and draws nothing itself, so the number depends only on how often the scene is visited
  // for drawing.
  void draw(RenderQueue&, const AffineTransform&, uint32_t) override { ++draws; }
};

// A headless run draws only the frames whose pixels are used (each screenshot line's and the
// last), unless every frame is asked for; the steps and the game time are the same either way.
TEST_F(HeadlessRunTest, OnlyTheFramesShotAndTheLastAreDrawnUnlessEveryFrameIsAskedFor) {
  // Two screenshot lines with frames after each, so neither shot is the last frame and the final
  // draw counts separately.
  std::ofstream(dir / "two.txt") << "wait 0.1\nscreenshot " << (dir / "a.png").string() << "\nframes 4\nscreenshot "
                                 << (dir / "b.png").string() << "\nframes 2\n";
  struct Case {
    const char* what;
    bool drawEvery;
    long frames;      // --frames, -1 for none
    bool script;
    long wantDraws;   // of the scene
    long wantSteps;
  };
  // Drawing sparingly, the script needs 3 draws: two shots and the last frame. Drawing every
  // frame, each shot adds a draw of its own to the 13 of the steps, which makes 15. With --frames
  // 0 no step is taken, yet the scene is drawn once.
  const Case cases[] = {
      {"script, frames shot and the last", false, -1, true, 3, 13},
      {"script, every frame", true, -1, true, 13 + 2, 13},
      {"--frames 20 without a script: the last frame only", false, 20, false, 1, 20},
      {"--frames 20, every frame", true, 20, false, 20, 20},
      {"--frames 0 still draws the first scene", false, 0, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The director outlives each run, so without this the next case would start with the scene and
    // listeners of the one before.
    Director::getInstance()->reset();
    AppOptions o;
    o.drawEveryFrame = c.drawEvery;
    o.frames = c.frames;
    if (c.script) o.inputScript = (dir / "two.txt").string();
    // Held here as well as by the scene, so the count can be read after the run.
    auto counter = std::make_shared<DrawCounter>();
    long steps = 0;
    Application app(o);
    app.setProgressLines(false);
    EXPECT_EQ(app.run([&] {
      auto s = Scene::create();
      s->addChild(counter);
      s->schedule([&](float) { ++steps; }, 0, "count");
      return s;
    }), 0);
    EXPECT_EQ(counter->draws, c.wantDraws);
    // The application's own report must agree with what the scene counted independently.
    EXPECT_EQ(app.report().framesDrawn, c.wantDraws);
    EXPECT_EQ(steps, c.wantSteps);
    EXPECT_EQ(app.report().steps, c.wantSteps);
    // Game time follows from the steps alone, whether or not they were drawn: 13 steps are 13/60
    // seconds.
    EXPECT_NEAR(app.report().gameSeconds, c.wantSteps / 60.0, 1e-9);
    if (c.script) {
      EXPECT_TRUE(fs::exists(dir / "a.png"));
      EXPECT_TRUE(fs::exists(dir / "b.png"));
    }
  }
}

// A screenshot line takes the frame as it stands at that line: after the steps so far, before
// the tap on the next line (which turns the layer green in the frame it begins), the same
// whether every frame is drawn or not. Its folder is made when missing.
TEST_F(HeadlessRunTest, AScreenshotLineTakesTheFrameAsItStandsAtThatLine) {
  const fs::path shot = dir / "not" / "there" / "yet.png";
  std::ofstream(dir / "shot.txt") << "wait 0.1\nscreenshot " << shot.string() << "\ntap 10 10\nframes 2\n";
  for (bool drawEvery : {false, true}) {
    SCOPED_TRACE(drawEvery ? "every frame drawn" : "only the frames shot");
    Director::getInstance()->reset();
    // Removes what the first pass made, so the second has to create the folder again and cannot
    // pass on the old picture.
    fs::remove_all(dir / "not");
    AppOptions o;
    o.inputScript = (dir / "shot.txt").string();
    o.drawEveryFrame = drawEvery;
    Application app(o);
    app.setProgressLines(false);
    EXPECT_EQ(app.run([&] {
      auto s = Scene::create();
      auto layer = ColorLayer::create(Color4B{0, 0, 0, 255});
      s->addChild(layer);
      // A shared counter, because the callback goes on running after this function has returned
      // and a local would be gone.
      auto steps = std::make_shared<int>(0);
      // Red shows the steps taken (20 a step), green a touch.
      s->schedule([layer, steps](float) {
        ++*steps;
        // Only red changes and green is carried over, so a touch stays visible. The value fits a
        // byte up to step 12 (240), well past the shot at step 6.
        layer->setColor(Color3B{static_cast<uint8_t>(*steps * 20), layer->getColor().g, 0});
      }, 0, "count");
      auto touch = EventListenerTouchOneByOne::create();
      touch->onTouchBegan = [layer](const Touch&, const InputEvent&) {
        // The reverse: green is set and the red step count stays.
        layer->setColor(Color3B{layer->getColor().r, 255, 0});
        return true;
      };
      Director::getInstance()->getEventDispatcher().addEventListenerWithFixedPriority(touch, 1);
      return s;
    }), 0);
    int w = 0, h = 0;
    auto px = load(shot.string(), w, h);
    ASSERT_EQ(w, 1334) << "the folder was not made";
    // The pixel in the middle of the picture; the layer covers the screen, so any pixel would do.
    const uint8_t* p = &px[static_cast<size_t>((h / 2 * w + w / 2) * 4)];
    EXPECT_EQ(p[0], 6 * 20) << "the six steps of the wait";
    EXPECT_EQ(p[1], 0) << "the tap after the line";
  }
}

// A screenshot that cannot be written names the folder it could not make, and the run fails.
TEST_F(HeadlessRunTest, AScreenshotWhoseFolderCannotBeMadeNamesIt) {
  // A plain file stands where a folder would be needed, so making the folder must fail whatever
  // rights the test runs with.
  std::ofstream(dir / "file") << "a file, not a folder";
  AppOptions o;
  o.frames = 1;
  o.screenshot = (dir / "file" / "x.png").string();
  // Capturing starts before the application exists and ends right after the run, so the message is
  // caught and the checks below can print normally again.
  testing::internal::CaptureStderr();
  Application app(o);
  const int code = app.run([] { return Scene::create(); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("cannot make the folder " + (dir / "file").string()), std::string::npos) << err;
}

// While the network hold says a request is out, a headless scripted run takes no step and
// plays no script time: the reply is delivered between two steps, so the same script sees it
// at the same step however many waits it took.
TEST_F(HeadlessRunTest, TheClockHoldsWhileARequestIsInFlight) {
  std::ofstream(dir / "hold.txt") << "wait 0.1\nframes 3\n";
  std::vector<long> deliveredAt;
  for (int latency : {0, 1, 25}) {
    SCOPED_TRACE("waits before the reply: " + std::to_string(latency));
    Director::getInstance()->reset();
    AppOptions o;
    o.inputScript = (dir / "hold.txt").string();
    // waitsLeft is the state of a pretended request: -1 means none is out, and from 0 upwards it
    // is the number of waits still to pass before the reply comes.
    long steps = 0, waitsLeft = -1, stepsDuringWaits = 0, delivered = -1;
    Application app(o);
    app.setProgressLines(false);
    // The first function tells whether a request is out; the second is called to wait for up to
    // the given milliseconds, and the reply is delivered inside it.
    app.setNetworkHold({[&] { return waitsLeft >= 0; },
                        [&](int ms) {
                          EXPECT_GT(ms, 0);
                          // Adds 1 for a wait made at any other step count, so a step taken during
                          // the hold would show in the total.
                          stepsDuringWaits += steps != 2;  // the request went out at step 2
                          // The value is compared before it is lowered. With latency 0 the first
                          // wait delivers and leaves -1, which ends the hold; with 25 the 26th
                          // wait delivers.
                          if (waitsLeft-- == 0) delivered = steps;
                        }});
    EXPECT_EQ(app.run([&] {
      auto s = Scene::create();
      s->schedule([&](float) {
        if (++steps == 2) waitsLeft = latency;  // a request goes out
      }, 0, "count");
      return s;
    }), 0);
    EXPECT_EQ(stepsDuringWaits, 0);
    deliveredAt.push_back(delivered);
    EXPECT_EQ(steps, 10);  // 7 frames of waiting, then 3
    EXPECT_EQ(app.report().steps, 10);
  }
  // The reply falls after step 2 in all three runs, whether it took 1, 2 or 26 waits.
  EXPECT_EQ(deliveredAt, (std::vector<long>{2, 2, 2}));
  // Without a script the clock never waits for the network.
  Director::getInstance()->reset();
  AppOptions o;
  o.frames = 5;
  Application app(o);
  int asked = 0;
  // This hold claims a request is out for ever. The run still finishes, and the count of 0 shows
  // that it was not even asked.
  app.setNetworkHold({[&] { ++asked; return true; }, [](int) {}});
  EXPECT_EQ(app.run([] { return Scene::create(); }), 0);
  EXPECT_EQ(asked, 0);
}

TEST_F(HeadlessRunTest, FailuresEndTheRunWithAnErrorCode) {
  std::ofstream(dir / "bad.txt") << "wait 0.1\nfly away\n";
  std::ofstream(dir / "ghost.txt") << "tap @nobody\n";
  struct Case {
    std::string script;
    bool throwingScene;
  };
  const Case cases[] = {
      {(dir / "bad.txt").string(), false},      // unknown line: refused before the run
      {(dir / "missing.txt").string(), false},  // no such script
      {(dir / "ghost.txt").string(), false},    // a tap on a node that is not there
      {"", true},                               // the first scene cannot be made
  };
  for (const auto& c : cases) {
    AppOptions o;
    o.inputScript = c.script;
    // The limit and the screenshot make an otherwise ordinary run, so the code 1 comes from the
    // failure under test.
    o.frames = 3;
    o.screenshot = (dir / "after_failure.png").string();
    int code = Application(o).run([&]() -> std::shared_ptr<Scene> {
      // The exception must not leave run(); it has to come back as the error code.
      if (c.throwingScene) throw std::runtime_error("no scene today");
      return Scene::create();
    });
    EXPECT_EQ(code, 1) << c.script;
  }
}

TEST_F(HeadlessRunTest, ARunWhoseWaitForRanOutEndsAtOnce) {
  // Half-transparent full-screen layers: each frame is much more work for the rasteriser than
  // for the loop, so frames left unpaced pile up during the real-time wait and are drawn
  // only when the context goes (seconds after the script failed).
  std::ofstream(dir / "wait.txt") << "waitfor @never_shown 1\n";
  AppOptions o;
  o.inputScript = (dir / "wait.txt").string();
  long frames = 0;
  // Started before the application is made and read after the block has destroyed it, so work that
  // is finished only when the context goes is timed too.
  const auto start = std::chrono::steady_clock::now();
  int code = 0;
  {
    Application app(o);
    code = app.run([&] {
      auto s = Scene::create();
      // The red part grows to 19 * 12 = 228 and still fits a byte. The low alpha makes the
      // rasteriser blend all twenty layers instead of skipping covered ones.
      for (int i = 0; i < 20; ++i) s->addChild(ColorLayer::create(Color4B{uint8_t(i * 12), 90, 160, 40}));
      s->schedule([&](float) { ++frames; }, 0, "count");
      return s;
    });
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(code, 1);
  // Shows that the loop kept stepping during the wait and did not simply block for the second.
  EXPECT_GT(frames, 0);
  // The wait, start-up and a wide margin for the sanitizer build on Mesa's plain software
  // rasteriser, on a loaded machine; frames left unpaced took a minute or more to work off.
  EXPECT_LT(took, 1 + 15.0) << frames << " frames";
}

}  // namespace
}  // namespace tw::test
