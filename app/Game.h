#pragma once
// Runs the game as the command line asks: headless (a fixed frame time, an optional scenario
// script and trace) or in a window (SDL/GL), and writes a screenshot at a game time on request.
// Returns the process exit status: 0 when the run went through, 2 for bad arguments, scripts or
// authored data (the message names the file and line), 1 for any other failure.
#include <string>
#include <vector>

namespace hc::app {

int RunGame(const std::vector<std::string>& args);

}  // namespace hc::app
