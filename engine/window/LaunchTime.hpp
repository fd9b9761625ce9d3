#pragma once

#include <string_view>

namespace rc {

// Seconds since this process was started, as the kernel recorded it: the start time in
// /proc/self/stat (clock ticks since boot, taken when the process was forked, so the
// launcher's exec, the dynamic loader and every static constructor are inside it) against
// the boot-time clock now. The start is kept in whole ticks, so the figure errs long by up
// to one tick (10 ms), never short. Negative when it cannot be read.
double SecondsSinceLaunch();

// The start time field of a /proc/<pid>/stat line, in clock ticks; negative when the line
// is not one. The command name in brackets may hold spaces and brackets of its own.
double StartTicksFromStatLine(std::string_view line);

}  // namespace rc
