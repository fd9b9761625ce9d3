#pragma once

#include <string>
#include <vector>

namespace rc::levelcheck {

// What one map gave: its failures (empty when it passes) and its row of the table.
struct MapReport {
    int mapId = 0;
    std::vector<std::string> failures;
    int seeds = 0;
    int chaseWins = 0;
    int casualWins = 0;
    int idleLosses = 0;
    int aheadLosses = 0;
    // Mean over the chase bot's wins of the frames from the catch to the frame the rival's
    // recording reaches the goal when it plays alone.
    double margin = 0;
    // Mean frames the map's recordings take to reach the goal alone.
    double length = 0;
    int recordings = 0;
};

struct Options {
    int seeds = 10;
    // The fewest casual wins of ten a map may give: six on the first map, two on the last.
    static int CasualFloor(int mapId, int maps);
};

// Loads the map and its recordings from the current resource store and checks everything.
MapReport CheckMap(int mapId, int maps, const Options& options);

// One play of map `mapId` by "chase", "casual", "idle" or "ahead" with `seed`, told as a
// designer reads it: outcome, frames, the bot's phases.
std::string Trace(int mapId, const std::string& driver, unsigned seed);

// Whether a curve falls on the whole: its least-squares slope over the maps is below zero.
double Slope(const std::vector<double>& values);

// The means of a curve over four runs of consecutive maps (the first runs a map longer where
// the maps do not split evenly); empty for fewer than four maps.
std::vector<double> QuarterMeans(const std::vector<double>& values);
// Whether a curve falls steadily: each quarter's mean at most the one before, and the last
// below the first.
bool FallsByQuarters(const std::vector<double>& values);

// "map  chase  margin  length  casual ..." and one line per report.
std::string TableHeader();
std::string TableRow(const MapReport& report);

}  // namespace rc::levelcheck
