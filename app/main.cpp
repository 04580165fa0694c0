// hypercasual: the game's executable.
#include <cstdio>

int main() {
    std::puts("hypercasual");
    return 0;
}
