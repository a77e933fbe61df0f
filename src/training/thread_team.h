#pragma once
// The worker threads of the parallel loops, and how many a loop should use.
// Threads pay only for work that takes far longer than waking them, and only
// where a core is free to run them: on a busy machine a thread that is not
// scheduled would hold up the loop, so a loop never waits for a worker that has
// not started; the calling thread takes what is left. Idle workers sleep.
#include <cstdint>
#include <functional>

namespace vz {

// Runs body(begin, end) over [0, count) in pieces of `chunk` items on up to
// `threads` threads, the calling one included, and returns when all are done.
// Runs on the calling thread alone when threads <= 1, when called from inside
// such a loop, or while another thread's loop occupies the workers. `body`
// must not throw; which thread runs which piece is not fixed.
void ParallelFor(int count, int chunk, int threads, const std::function<void(int, int)>& body);

// Most threads a loop may use: OMP_NUM_THREADS (its first value) when set,
// else the cores this process may run on. SetMaxThreads(n > 0) overrides it
// for this process, SetMaxThreads(0) goes back.
int MaxThreads();
void SetMaxThreads(int n);
// For measurements: as SetMaxThreads, and the load is not looked at, so loops
// with enough work use exactly n threads (0 goes back to normal).
void ForceThreads(int n);
// The first value of an OMP_NUM_THREADS-style list ("4", "4,2"); 0 for none or nonsense.
int ThreadCountFromText(const char* text);

// Threads for `work` units when each thread should get at least `workPerThread`:
// never more than `maxThreads` (0: MaxThreads()), than the cores idle right now
// (IdleCores), or than `work` allows; 1 for small work and inside ParallelFor.
int TeamSize(std::int64_t work, std::int64_t workPerThread, int maxThreads = 0);

// Cores this process may use that are running nothing else at this moment
// (the calling thread counts as idle), at least 1. Where the system does not
// tell, all the cores this process may use.
int IdleCores();

}  // namespace vz
