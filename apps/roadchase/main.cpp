#include <iostream>
#include <string>
#include <vector>

#include "apps/roadchase/Program.hpp"

int main(int argc, char** argv) {
    return rc::RunRoadChase(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
