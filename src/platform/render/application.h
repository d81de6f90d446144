// The application loop: command line, SDL window or headless context, the GL backend, the
// clock feeding Director::step, drawing, input (SDL events and the --input script), screenshots.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl_context.h"
#include "platform/scene/input.h"

namespace tw {

class Director;
class GLBackend;
class Node;
class Scene;

struct AppOptions {
  WindowMode mode = WindowMode::Headless;
  long frames = -1;     ///< stop after this many frames (-1: no limit)
  double seconds = -1;  ///< stop after this much time (headless: counted in 1/60 s steps)
  std::string screenshot;    ///< PNG written when the run stops
  std::string inputScript;   ///< --input FILE
  std::string settingsFile;  ///< --settings FILE (read by the settings loader)
  std::string target;        ///< --target NAME
  std::vector<std::string> settingOverrides;  ///< --set KEY=VALUE, in order
  std::string layout;        ///< --layout FILE: show one layout file instead of the game
  /// --draw-every-frame: a headless run draws every frame, as a window does. Without it a
  /// headless run draws only the frames whose pixels are used (screenshots, the last frame).
  bool drawEveryFrame = false;
  int width = 1334, height = 750;  ///< window size in pixels
};

enum class ParseOutcome { Run, Help, Error };

/// Parses the command line. Without --windowed/--fullscreen/--headless the mode is headless
/// when neither DISPLAY nor WAYLAND_DISPLAY is set, windowed otherwise.
ParseOutcome parseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error);
std::string usageText(std::string_view program);

/// One line of an --input script.
struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, TapNode, Drag, Key, Text, Screenshot, WaitFor };
  Kind kind = Kind::Wait;
  int line = 0;
  double seconds = 0;  ///< wait; drag duration; waitfor's limit in real seconds
  long frames = 0;
  Vec2 from, to;       ///< tap (from), drag
  std::string text;    ///< node name, UTF-8 text, screenshot file
  KeyCode key = KeyCode::Unknown;
};

/// Parses a script (`wait S`, `frames N`, `tap X Y`, `tap @NAME`, `drag X1 Y1 X2 Y2 [S]`,
/// `key NAME`, `text UTF8`, `screenshot FILE.png`, `# comment`, blank lines). False with
/// "line N: reason" for the first bad line.
bool parseInputScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);
/// Key names as scripts write them ("A", "7", "F1", "Escape", "Back", "Enter", "Left"...),
/// any case; Unknown when not a key.
KeyCode keyCodeFromName(std::string_view name);

/// The world centre of the first node named `name` under `root` (depth first, root included).
bool findNodeCentre(const Node* root, const std::string& name, Vec2& centre);

/// Plays a parsed script as input events, frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptCommand> commands) : cmds_(std::move(commands)) {}
  /// Runs the script for one frame of `dt` seconds, dispatching through `director`. Each
  /// `screenshot` line met calls `shoot` with its command at once, before any later line's
  /// input, so the picture is the frame as it stands at that line. False (with *error) when
  /// the script cannot go on (a node name that is not on screen).
  bool advance(float dt, Director& director, const std::function<void(const ScriptCommand&)>& shoot,
               std::string* error);
  /// The same, with the screenshot files of this frame appended to `screenshots`.
  bool advance(float dt, Director& director, std::vector<std::string>& screenshots, std::string* error);
  bool finished() const { return index_ >= cmds_.size(); }

 private:
  void next() { ++index_; phase_ = 0; elapsed_ = 0; counter_ = 0; }
  std::vector<ScriptCommand> cmds_;
  size_t index_ = 0;
  int phase_ = 0;
  double elapsed_ = 0;
  long counter_ = 0;
  Vec2 pos_;
  std::chrono::steady_clock::time_point waitStart_;
};

/// What a headless scripted run asks of the network while it holds its clock: whether a
/// request is in flight, and a wait of up to `ms` milliseconds that delivers what arrived.
struct NetworkHold {
  std::function<bool()> inFlight;
  std::function<void(int ms)> wait;
};

/// What a run did: fixed steps (game time), frames drawn, wall time from run() to its end.
struct RunReport {
  long steps = 0;
  double gameSeconds = 0;
  long framesDrawn = 0;
  double wallSeconds = 0;
};

class Application {
 public:
  explicit Application(AppOptions options);
  ~Application();
  /// A headless run with an input script holds its fixed-step clock while `hold.inFlight()`
  /// says a request is out: no step, no script time, only `hold.wait` delivering replies, so
  /// its frames depend on the script and the seed, not on how fast the server answers (the
  /// requests' own time-outs count in real time). Without a hold the clock never waits.
  void setNetworkHold(NetworkHold hold) { hold_ = std::move(hold); }
  /// Headless runs print one line per screenshot written and a closing line (on by default).
  void setProgressLines(bool on) { progress_ = on; }
  const RunReport& report() const { return report_; }
  /// Opens the context, runs the first scene until a stop condition (frames, seconds, the end
  /// of a headless script, Director::end(), window closed); returns the exit code.
  int run(const std::function<std::shared_ptr<Scene>()>& makeFirstScene);
  /// The backend while run() runs.
  GLBackend* backend() const { return backend_.get(); }

 private:
  bool pollEvents(Director& d);
  void holdWhileInFlight(Director& d);
  AppOptions opt_;
  NetworkHold hold_;
  bool progress_ = true;
  RunReport report_;
  std::unique_ptr<GLContext> ctx_;
  std::unique_ptr<GLBackend> backend_;
};

}  // namespace tw
