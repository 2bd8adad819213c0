// The summary the bench program prints after every run: one row per figure that matters, its baseline
// measured in the same run (a peer doing the same work, the previous size of a scaling series, or a fixed
// budget such as one 60 fps frame), their ratio, the goal and whether it is met. The rows are declared in
// GoalTable.cpp; a row whose runs were filtered out or failed is left out (or says why).
#pragma once

#include <map>
#include <ostream>
#include <string>

namespace bench {

// What one benchmark run left: its real time per iteration and its counters, as reported.
struct RunFigures {
    double secondsPerIteration = 0;    // wall time
    double cpuSecondsPerIteration = 0; // time on the CPU: the figure for "on one core" on a busy machine
    std::map<std::string, double> counters;
    std::string label;
    std::string error;
};

using Results = std::map<std::string, RunFigures>;

// Prints the table for the runs collected; returns the number of goals that were measured and missed.
int PrintGoalTable(std::ostream& out, const Results& results);

} // namespace bench
