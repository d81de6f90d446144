/*
 * Turns command-line options and an optional input script into a running game: parse, create the
 * GL context, build the first scene, then loop. Each pass of the loop polls SDL events, lets the
 * script player dispatch its input, steps the director and, where pixels are wanted, draws. Window
 * runs take their time step from the real clock, while headless runs use a fixed 1/60 s. Real and
 * scripted input both reach the scene as InputEvents through Director::dispatch, in design
 * coordinates. Script errors, failed screenshots and exceptions caught in the loop make the exit
 * code 1.
 */
#include "platform/render/application.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/font.h"
#include "platform/render/gl_backend.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"
#include "platform/scene/director.h"
#include "platform/scene/node.h"
#include "platform/scene/render_queue.h"

namespace tw {
namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr float kDefaultDragSeconds = 0.25f;

// Accepts the text only if strtol consumes all of it: "12x" fails on the leftover character, and a
// number too large for long fails through errno, which strtol sets but never clears, hence the
// reset before the call. `out` is untouched on failure.
bool parseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}

bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan", and returns infinity on overflow. Refusing those here lets
  // callers check ranges with plain comparisons, which NaN would slip past.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string lower(std::string_view s) {
  std::string r(s);
  // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
  // above 127 are where char is signed.
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The three range tests work by offset, so Digit0, A and F1 must each start an unbroken run in
// KeyCode, in the same order as SDL's keys. SDLK_c, for instance, becomes A + 2. Keys without a
// mapping give Unknown, which pollEvents() drops.
KeyCode fromSDL(SDL_Keycode k) {
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (k - SDLK_0));
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;  // the desktop's Escape is the phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: return KeyCode::Unknown;
  }
}

}  // namespace

// ---- command line

std::string usageText(std::string_view program) {
  std::string p(program.empty() ? "tarnwick" : program);
  return "usage: " + p +
         " [options]\n"
         "  --help               show this text\n"
         "  --windowed           run in a window\n"
         "  --fullscreen         run full screen\n"
         "  --headless           run without a display (the default when none is set)\n"
         "  --frames N           stop after N frames\n"
         "  --seconds S          stop after S seconds (headless: 1/60 s steps)\n"
         "  --screenshot FILE    write the last frame as PNG when the run stops\n"
         "  --input FILE         play a script of taps, drags, keys, text and waits\n"
         "  --settings FILE      read the settings from FILE\n"
         "  --set KEY=VALUE      override one setting (dotted keys; not for secrets)\n"
         "  --target NAME        the target platform (windows: development setting)\n"
         "  --layout FILE        show one layout file instead of the game\n"
         "  --draw-every-frame   headless: draw every frame (otherwise only the frames\n"
         "                       screenshots take, and the last one)\n";
}

// Reads the arguments from left to right and stops at the first error or help request, so `out`
// may already hold the options before it. When a mode or a single-value option is repeated, the
// last one wins; --set entries add up in order.
ParseOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error) {
  bool modeSet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // Moves the loop's own index past the value. The next argument is taken whatever it looks
      // like, so "--frames -1" reaches the range check and gets its specific message instead of
      // being read as an option.
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") return ParseOutcome::Help;
    if (a == "--windowed" || a == "--fullscreen" || a == "--headless") {
      out.mode = a == "--windowed" ? WindowMode::Windowed : a == "--fullscreen" ? WindowMode::Fullscreen : WindowMode::Headless;
      modeSet = true;
    } else if (a == "--frames") {
      if (!value(v)) return ParseOutcome::Error;
      if (!parseLong(v, out.frames) || out.frames < 0) {
        error = "--frames needs a whole number >= 0, not '" + v + "'";
        return ParseOutcome::Error;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return ParseOutcome::Error;
      if (!parseDouble(v, out.seconds) || out.seconds < 0) {
        error = "--seconds needs a number >= 0, not '" + v + "'";
        return ParseOutcome::Error;
      }
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return ParseOutcome::Error;
    } else if (a == "--input") {
      if (!value(out.inputScript)) return ParseOutcome::Error;
    } else if (a == "--settings") {
      if (!value(out.settingsFile)) return ParseOutcome::Error;
    } else if (a == "--target") {
      if (!value(out.target)) return ParseOutcome::Error;
    } else if (a == "--set") {
      if (!value(v)) return ParseOutcome::Error;
      // The search comes first for a reason: an empty value has no '=', so front() is never called
      // on an empty string. "KEY=" passes and sets an empty value; "=x" has no key and is refused.
      if (v.find('=') == std::string::npos || v.front() == '=') {
        error = "--set needs KEY=VALUE, not '" + v + "'";
        return ParseOutcome::Error;
      }
      out.settingOverrides.push_back(v);
    } else if (a == "--layout") {
      if (!value(out.layout)) return ParseOutcome::Error;
    } else if (a == "--draw-every-frame") {
      out.drawEveryFrame = true;
    } else {
      error = "unknown option '" + a + "'";
      return ParseOutcome::Error;
    }
  }
  // Without a mode option, a display named by either variable means a window. A variable that is
  // set but empty counts as no display.
  if (!modeSet) {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    out.mode = ((x && *x) || (w && *w)) ? WindowMode::Windowed : WindowMode::Headless;
  }
  return ParseOutcome::Run;
}

// ---- input script

KeyCode keyCodeFromName(std::string_view name) {
  std::string n = lower(name);
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (n[0] - '0'));
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
  // At least two characters are needed, so a lone "f" has already been taken as the letter. "f12"
  // gives F1 + 11, while "f13" fails the range, is not in the table either and ends as Unknown.
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    long f = 0;
    if (parseLong(n.substr(1), f) && f >= 1 && f <= 12)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (f - 1));
  }
  static const std::pair<const char*, KeyCode> names[] = {
      {"escape", KeyCode::Back}, {"esc", KeyCode::Back},       {"back", KeyCode::Back},
      {"enter", KeyCode::Enter}, {"return", KeyCode::Enter},   {"backspace", KeyCode::Backspace},
      {"tab", KeyCode::Tab},     {"space", KeyCode::Space},    {"delete", KeyCode::Delete},
      {"left", KeyCode::Left},   {"right", KeyCode::Right},    {"up", KeyCode::Up},
      {"down", KeyCode::Down}};
  for (auto& [s, k] : names)
    if (n == s) return k;
  return KeyCode::Unknown;
}

// All or nothing: the first bad line clears `out` and returns false with the line number in
// `error`, so a script is never half played. Empty text is valid and gives no commands.
bool parseInputScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(n) + ": " + why;
    out.clear();
    return false;
  };
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the numbers in messages match what an
    // editor shows.
    ++n;
    // The file is read in binary mode, so a script with Windows line ends still has its '\r' here;
    // the text command would otherwise type it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream ls(line.substr(start));
    std::string word;
    ls >> word;
    std::vector<std::string> args;
    // Arguments are split at white space, so file names and node names in a script cannot contain
    // blanks.
    for (std::string a; ls >> a;) args.push_back(a);
    ScriptCommand c;
    c.line = n;
    // Checks the index before reading, so a missing argument fails just as a malformed one does.
    auto number = [&](size_t i, double& v) { return i < args.size() && parseDouble(args[i], v); };
    if (word == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (args.size() != 1 || !number(0, c.seconds) || c.seconds < 0) return fail("wait needs one number of seconds >= 0");
    } else if (word == "frames") {
      c.kind = ScriptCommand::Kind::Frames;
      if (args.size() != 1 || !parseLong(args[0], c.frames) || c.frames < 0) return fail("frames needs one whole number >= 0");
    } else if (word == "tap") {
      // The size test leaves a bare "@" to the coordinate branch, where it fails with the usage
      // message.
      if (args.size() == 1 && args[0].size() > 1 && args[0][0] == '@') {
        c.kind = ScriptCommand::Kind::TapNode;
        c.text = args[0].substr(1);
      } else {
        c.kind = ScriptCommand::Kind::Tap;
        double x, y;
        if (args.size() != 2 || !number(0, x) || !number(1, y)) return fail("tap needs X Y or @NODE_NAME");
        c.from = Vec2{static_cast<float>(x), static_cast<float>(y)};
      }
    } else if (word == "drag") {
      c.kind = ScriptCommand::Kind::Drag;
      double v[5] = {0, 0, 0, 0, kDefaultDragSeconds};
      // The fifth argument is tested only when present; without it v[4] keeps the default of 0.25
      // s.
      if ((args.size() != 4 && args.size() != 5) || !number(0, v[0]) || !number(1, v[1]) || !number(2, v[2]) ||
          !number(3, v[3]) || (args.size() == 5 && (!number(4, v[4]) || v[4] < 0)))
        return fail("drag needs X1 Y1 X2 Y2 [SECONDS]");
      c.from = Vec2{static_cast<float>(v[0]), static_cast<float>(v[1])};
      c.to = Vec2{static_cast<float>(v[2]), static_cast<float>(v[3])};
      c.seconds = v[4];
    } else if (word == "key") {
      c.kind = ScriptCommand::Kind::Key;
      if (args.size() != 1 || (c.key = keyCodeFromName(args[0])) == KeyCode::Unknown)
        return fail("key needs one key name (A-Z, 0-9, F1-F12, Escape, Back, Enter, Backspace, arrows)");
    } else if (word == "text") {
      c.kind = ScriptCommand::Kind::Text;
      // Taken from the raw line rather than from `args`, so blanks inside and at the end survive.
      // Just one separator is skipped: "text  hi" with two blanks types " hi".
      size_t at = line.find("text", start) + 4;
      if (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      c.text = at < line.size() ? line.substr(at) : std::string();
      if (c.text.empty()) return fail("text needs some text");
    } else if (word == "waitfor") {
      // Waits for a node to appear (a reply from a server, a screen that opens), up to a limit
      // in real seconds, since replies arrive in real time whatever the frame clock does.
      c.kind = ScriptCommand::Kind::WaitFor;
      c.seconds = 30;
      if (args.empty() || args.size() > 2 || args[0].size() < 2 || args[0][0] != '@' ||
          (args.size() == 2 && (!number(1, c.seconds) || c.seconds < 0)))
        return fail("waitfor needs @NODE_NAME [SECONDS]");
      c.text = args[0].substr(1);
    } else if (word == "screenshot") {
      c.kind = ScriptCommand::Kind::Screenshot;
      if (args.size() != 1) return fail("screenshot needs one file name");
      c.text = args[0];
    } else {
      return fail("unknown command '" + word + "'");
    }
    out.push_back(std::move(c));
  }
  return true;
}

// Finds a node by name, the root included, and gives the centre of its content box in world space.
// `centre` is written only on success. The const_cast is there because the layout update and the
// result need a node that can change.
bool findNodeCentre(const Node* root, const std::string& name, Vec2& centre) {
  if (!root) return false;
  Node* n = root->getName() == name ? const_cast<Node*>(root) : root->findChildByName(name);
  if (!n) return false;
  Node::updateLayoutsAbove(n);  // its place, whether or not a frame was drawn since it changed
  const Size& s = n->getContentSize();
  centre = n->convertToWorldSpace(Vec2{s.width / 2, s.height / 2});
  return true;
}

// Only collects the file names of screenshot lines; the caller has to take the pictures itself
// after the call returns.
bool ScriptPlayer::advance(float dt, Director& d, std::vector<std::string>& screenshots, std::string* error) {
  return advance(dt, d, [&](const ScriptCommand& c) { screenshots.push_back(c.text); }, error);
}

// Plays the script for one frame. Lines that cost no time (a wait that is over, a screenshot, a
// node already shown) fall through to the next line in the same call, while those that send input
// return, so the scene gets a step between a press and its release. False means the script cannot
// go on, with the reason in `error`.
bool ScriptPlayer::advance(float dt, Director& d, const std::function<void(const ScriptCommand&)>& shoot,
                           std::string* error) {
  using K = ScriptCommand::Kind;
  using T = InputEvent::Type;
  while (index_ < cmds_.size()) {
    const ScriptCommand& c = cmds_[index_];
    switch (c.kind) {
      case K::Wait:
        // The tolerance absorbs rounding in the summed steps. "wait 0.05" at 1/60 s holds three
        // calls, and the fourth moves on to the next line.
        if (elapsed_ + 1e-9 < c.seconds) {
          elapsed_ += dt;
          return true;
        }
        next();
        continue;
      case K::Frames:
        if (counter_ < c.frames) {
          ++counter_;
          return true;
        }
        next();
        continue;
      case K::Tap:
      case K::TapNode:
        if (phase_ == 0) {
          pos_ = c.from;
          // The place is looked up once, when the touch begins, and kept in pos_. The release
          // therefore lands on the same spot even if the node has moved or gone by then.
          if (c.kind == K::TapNode && !findNodeCentre(d.getRunningScene(), c.text, pos_)) {
            if (error) *error = "line " + std::to_string(c.line) + ": no node named '" + c.text + "' in the running scene";
            return false;
          }
          d.dispatch(InputEvent::touch(T::TouchBegan, 0, pos_));
          phase_ = 1;
          return true;
        }
        d.dispatch(InputEvent::touch(T::TouchEnded, 0, pos_));
        next();
        return true;
      case K::Drag:
        if (phase_ == 0) {
          d.dispatch(InputEvent::touch(T::TouchBegan, 0, c.from));
          phase_ = 1;
          return true;
        }
        elapsed_ += dt;
        // The default 0.25 s at 1/60 s gives one call for the press, fourteen moves, and a last
        // call that moves to the end point and releases. With 0 seconds this test is false at
        // once, so the division below never sees zero.
        if (elapsed_ + 1e-9 < c.seconds) {
          d.dispatch(InputEvent::touch(T::TouchMoved, 0, Vec2::lerp(c.from, c.to, static_cast<float>(elapsed_ / c.seconds))));
          return true;
        }
        d.dispatch(InputEvent::touch(T::TouchMoved, 0, c.to));
        d.dispatch(InputEvent::touch(T::TouchEnded, 0, c.to));
        next();
        return true;
      case K::Key:
        if (phase_ == 0) {
          d.dispatch(InputEvent::keyEvent(T::KeyPressed, c.key));
          phase_ = 1;
          return true;
        }
        d.dispatch(InputEvent::keyEvent(T::KeyReleased, c.key));
        next();
        return true;
      case K::Text:
        d.dispatch(InputEvent::textInput(c.text));
        next();
        return true;
      case K::Screenshot:
        next();  // first: the shot may take long, and the player stays consistent if it throws
        if (shoot) shoot(c);
        continue;
      case K::WaitFor: {
        const Node* root = d.getRunningScene();
        const Node* n = !root ? nullptr : root->getName() == c.text ? root : root->findChildByName(c.text);
        bool shown = n != nullptr;
        // A node counts as shown only if it and all its ancestors are visible, so one waiting
        // under a hidden panel keeps the script waiting.
        for (const Node* p = n; p && shown; p = p->getParent()) shown = p->isVisible();
        if (shown) {
          next();
          continue;
        }
        // The limit starts at the first call that finds nothing, not when the script starts. Until
        // it passes, each call returns true and the game keeps stepping, which is what allows the
        // node to appear.
        const auto now = std::chrono::steady_clock::now();
        if (phase_ == 0) {
          waitStart_ = now;
          phase_ = 1;
        } else if (std::chrono::duration<double>(now - waitStart_).count() > c.seconds) {
          if (error)
            *error = "line " + std::to_string(c.line) + ": no node named '" + c.text + "' appeared within " +
                     std::to_string(static_cast<long>(c.seconds)) + " s";
          return false;
        }
        return true;
      }
    }
  }
  return true;
}

// ---- the loop

Application::Application(AppOptions options) : opt_(std::move(options)) {}

// The order matters: scenes, the backend and the render caches all hold GL objects, so they go
// while the context still exists, and the context goes last. If no context was ever made, the
// director is left alone.
Application::~Application() {
  if (ctx_) Director::getInstance()->reset();  // scenes hold GL objects of this context
  backend_.reset();
  releaseRenderCaches();
  ctx_.reset();
}

// Empties SDL's queue into the director and returns false when the user quits, leaving any later
// events unread. Needs ctx_ and backend_, which run() creates before its loop.
bool Application::pollEvents(Director& d) {
  SDL_Event e;
  int ww = 0, wh = 0;
  ctx_->windowSize(ww, wh);
  // Window coordinates grow downwards and design coordinates upwards, so y is flipped: a click at
  // the top edge, y = 0, maps to kDesignHeight. The sizes are captured by reference, so events
  // after a resize use the new ones. The floor of 1 avoids dividing by zero.
  auto toDesign = [&](float x, float y) {
    return Vec2{x * Director::kDesignWidth / static_cast<float>(std::max(1, ww)),
                (static_cast<float>(wh) - y) * Director::kDesignHeight / static_cast<float>(std::max(1, wh))};
  };
  bool mouseDown = false;
  using T = InputEvent::Type;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int pw = 0, ph = 0;
          ctx_->drawableSize(pw, ph);
          backend_->resize(pw, ph);
          ctx_->windowSize(ww, wh);
          d.setFrameSize(static_cast<float>(ww), static_cast<float>(wh));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events with this marker id. They are skipped because
        // the finger events below deliver the same touch, which would otherwise arrive twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
        d.dispatch(InputEvent::touch(mouseDown ? T::TouchBegan : T::TouchEnded, 0,
                                     toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
        break;
      case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held, so hovering sends no TouchMoved
        // without a TouchBegan.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        d.dispatch(InputEvent::touch(T::TouchMoved, 0, toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        T t = e.type == SDL_FINGERDOWN ? T::TouchBegan : e.type == SDL_FINGERUP ? T::TouchEnded : T::TouchMoved;
        // Finger positions are already fractions of the window from 0 to 1, so they need only the
        // scale and the flip: x = 0.5 is half of kDesignWidth.
        Vec2 p{e.tfinger.x * Director::kDesignWidth, (1.f - e.tfinger.y) * Director::kDesignHeight};
        // Adding 1 keeps finger 0 apart from the mouse and the script, which both use touch id 0.
        d.dispatch(InputEvent::touch(t, static_cast<int>(e.tfinger.fingerId % 1000000) + 1, p));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeat is dropped, so a held key gives one press and one release.
        if (e.key.repeat) break;
        KeyCode k = fromSDL(e.key.keysym.sym);
        if (k != KeyCode::Unknown)
          d.dispatch(InputEvent::keyEvent(e.type == SDL_KEYDOWN ? T::KeyPressed : T::KeyReleased, k));
        break;
      }
      case SDL_TEXTINPUT: d.dispatch(InputEvent::textInput(e.text.text)); break;
      default: break;
    }
  }
  return true;
}

// Returns the process exit code. The script is read and checked before any context is made, so a
// typo ends the run without opening a window. The early returns leave ctx_ and backend_ to the
// destructor.
int Application::run(const std::function<std::shared_ptr<Scene>()>& makeFirstScene) {
  std::vector<ScriptCommand> script;
  if (!opt_.inputScript.empty()) {
    std::ifstream in(opt_.inputScript, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read input script %s\n", opt_.inputScript.c_str());
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!parseInputScript(ss.str(), script, err)) {
      std::fprintf(stderr, "input script %s: %s\n", opt_.inputScript.c_str(), err.c_str());
      return 1;
    }
  }
  const bool headless = opt_.mode == WindowMode::Headless;
  ContextOptions co;
  co.mode = opt_.mode;
  co.width = opt_.width;
  co.height = opt_.height;
  std::string err;
  ctx_ = GLContext::create(co, &err);
  if (!ctx_) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  // GL objects cached for another context are no use in this one.
  releaseRenderCaches();
  int pw = 0, ph = 0, ww = 0, wh = 0;
  // Two sizes are kept because they differ on high-density displays: the backend works in pixels,
  // the director in window units, as mouse events do.
  ctx_->drawableSize(pw, ph);
  ctx_->windowSize(ww, wh);
  try {
    backend_ = std::make_unique<GLBackend>(pw, ph);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "renderer: %s\n", ex.what());
    return 1;
  }
  Director& d = *Director::getInstance();
  d.setFrameSize(static_cast<float>(ww), static_cast<float>(wh));
  RenderQueue queue;
  try {
    // No factory, or one that returns null, is not an error: the loop then runs without a first
    // scene.
    if (auto scene = makeFirstScene ? makeFirstScene() : nullptr) d.runWithScene(scene);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "first scene failed: %s\n", ex.what());
    return 1;
  }
  ScriptPlayer player(std::move(script));
  const bool hasScript = !opt_.inputScript.empty();
  // A headless run draws only the frames whose pixels are used, unless asked to draw them all.
  const bool drawEvery = !headless || opt_.drawEveryFrame;
  // Holding needs both hooks set, since holdWhileInFlight() calls them unchecked. It applies to
  // scripted headless runs only; a window must not freeze while a request is open.
  const bool holdClock = headless && hasScript && hold_.inFlight && hold_.wait;
  const bool progress = headless && progress_;
  const auto wallStart = std::chrono::steady_clock::now();
  report_ = RunReport{};
  int code = 0;
  long frames = 0;
  double elapsed = 0;
  bool lastDrawn = false;  // the framebuffer holds the frame of the current state
  // Read after the first scene is built, so its loading time does not go into the first frame's
  // dt.
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Also sets lastDrawn, which the loop clears after each step; that is how the end of the run
  // knows whether the framebuffer is still current.
  auto draw = [&] {
    d.render(queue, *backend_);
    ++report_.framesDrawn;
    lastDrawn = true;
  };
  // For start-up measurements (bench/bench_startup): TW_STARTUP_MARK=1 prints the monotonic
  // clock once the first frame is drawn and finished.
  bool marked = std::getenv("TW_STARTUP_MARK") == nullptr;
  auto markFirstFrame = [&] {
    if (marked || report_.framesDrawn == 0) return;
    marked = true;
    std::printf("first frame at %.3f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
    std::fflush(stdout);
  };
  // Saves what the backend holds, so a draw must come first. A failure sets the exit code to 1 but
  // lets the run go on, so later screenshots are still tried.
  auto shoot = [&](const std::string& file, const std::string& what) {
    std::string e;
    // A screenshot's folder is made when it does not exist yet ("out/shots/a.png").
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::fprintf(stderr, "screenshot: cannot write %s: cannot make the folder %s: %s\n", file.c_str(),
                   folder.string().c_str(), ec.message().c_str());
      code = 1;
      return;
    }
    if (!backend_->saveScreenshot(file, &e)) {
      std::fprintf(stderr, "screenshot: %s\n", e.c_str());
      code = 1;
      return;
    }
    if (progress) {
      std::printf("screenshot %s (%s)\n", file.c_str(), what.c_str());
      std::fflush(stdout);
    }
  };
  // A screenshot line takes the frame as it stands at that line: the state the last step left,
  // before the input of the lines after it.
  auto shootLine = [&](const ScriptCommand& c) {
    draw();
    shoot(c.text, opt_.inputScript + " line " + std::to_string(c.line));
  };
  for (;;) {
    // Limits are tested before the step, so "--frames 0" makes no step at all. With both limits
    // given, the first one reached ends the run.
    if (opt_.frames >= 0 && frames >= opt_.frames) break;
    // The tolerance keeps rounding from adding a step: "--seconds 0.5" headless stops after
    // exactly 30.
    if (opt_.seconds >= 0 && elapsed + 1e-9 >= opt_.seconds) break;
    if (d.isEnding()) break;
    // A headless script run ends with its script unless a limit was given. In a window the game
    // stays open for the player.
    if (headless && hasScript && player.finished() && opt_.frames < 0 && opt_.seconds < 0) break;
    if (!pollEvents(d)) break;
    if (holdClock) holdWhileInFlight(d);
    double dt = kFixedStep;
    if (!headless) {
      Uint64 now = SDL_GetPerformanceCounter();
      // The clamp stops a stall, such as a dragged window, from reaching the game as one huge
      // step.
      dt = std::clamp(static_cast<double>(now - last) / freq, 0.0, 0.25);
      last = now;
    }
    try {
      // Input goes in before the step, so the scene reacts to it in the same frame. The screenshot
      // callback runs inside this call and may throw, which is why the try block covers it.
      if (!player.advance(static_cast<float>(dt), d, shootLine, &err)) {
        std::fprintf(stderr, "input script %s: %s\n", opt_.inputScript.c_str(), err.c_str());
        code = 1;
        break;
      }
      d.step(static_cast<float>(dt));
      lastDrawn = false;
      if (drawEvery) draw();
    } catch (const std::exception& ex) {  // callbacks are guarded by the director; this is a last resort
      std::fprintf(stderr, "frame %ld failed: %s\n", frames, ex.what());
      // The failed frame may have left commands behind, and the last frame is drawn with this same
      // queue.
      queue.clear();
      code = 1;
      break;
    }
    if (!headless) {
      ctx_->drawableSize(pw, ph);
      backend_->presentToWindow(pw, ph);
      ctx_->swap();
    } else if (drawEvery) {
      // No swap paces a headless frame: left alone, the driver queues frames far faster than
      // it draws them (while a script waits in real time) and works them all off at exit.
      backend_->finish();
      markFirstFrame();
    }
    ++frames;
    elapsed += dt;
  }
  // The last frame is always drawn (--frames 0 still shows the first scene).
  try {
    // Skipped when a screenshot or a normal draw has already rendered the current state. This runs
    // after a failed loop too, so the last state can still be seen.
    if (!lastDrawn) draw();
    backend_->finish();
    markFirstFrame();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "last frame failed: %s\n", ex.what());
    queue.clear();
    code = 1;
  }
  // Taken even when the run failed, so the picture shows where it stopped.
  if (!opt_.screenshot.empty()) shoot(opt_.screenshot, "--screenshot, the last frame");
  report_.steps = frames;
  report_.gameSeconds = elapsed;
  report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (progress) {
    std::printf("played %.2f s of game time (%ld steps of 1/60 s) in %.2f s of wall time, %ld frame%s drawn\n",
                report_.gameSeconds, report_.steps, report_.wallSeconds, report_.framesDrawn,
                report_.framesDrawn == 1 ? "" : "s");
    std::fflush(stdout);
  }
  return code;
}

// Neither the frame count nor the game time advances here. An ending director also breaks the
// wait, so a scene that quits during a request does not hang the run.
void Application::holdWhileInFlight(Director& d) {
  // Replies are delivered here, between two steps, whenever they arrive: the step after them
  // sees the same state at any latency. Each request's own time-out ends the wait at last.
  while (hold_.inFlight() && !d.isEnding()) hold_.wait(2);
}

}  // namespace tw
