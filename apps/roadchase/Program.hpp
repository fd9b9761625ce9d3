#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rc {

// The roadchase program without its process: the arguments after the program name, the
// report on `out`, usage and command-line errors on `err`. Returns the exit status: 0 for a
// run that loaded and saved, 1 for a run that did not (no scene or map, or a data folder
// that could not be used headless), 2 for a command-line error.
int RunRoadChase(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rc
