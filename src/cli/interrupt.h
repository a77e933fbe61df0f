#pragma once
// Ctrl+C (SIGINT) during a run: the first asks the long loops to stop, so the
// run ends before the next file is written; a second ends the program at once.
namespace vz::cli {

void CatchInterrupt();
bool Interrupted();

}  // namespace vz::cli
