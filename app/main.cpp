// hypercasual: the game. See `hypercasual --help`.
#include <string>
#include <vector>

#include "app/Game.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return hc::app::RunGame(args);
}
