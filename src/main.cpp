// tarnwick: the client's entry point.
#include <cstdio>
#include <string>

#include "platform/render/application.h"
#include "platform/render/resources.h"
#include "platform/render/test_scene.h"
#include "platform/sys/files.h"

int main(int argc, char** argv) {
  tw::AppOptions options;
  std::string error;
  switch (tw::parseCommandLine(argc, argv, options, error)) {
    case tw::ParseOutcome::Help:
      std::fputs(tw::usageText(argv[0]).c_str(), stdout);
      return 0;
    case tw::ParseOutcome::Error:
      std::fprintf(stderr, "%s\n%s", error.c_str(), tw::usageText(argv[0]).c_str());
      return 2;
    case tw::ParseOutcome::Run: break;
  }
  // Images, shaders and fonts are found through the files search path first.
  tw::setPathResolver([](const std::string& name) {
    std::string path = tw::Files::instance().resolve(name);
    return path.empty() ? tw::defaultResolvePath(name) : path;
  });
  tw::Application app(options);
  return app.run([] { return tw::createEngineTestScene(); });
}
