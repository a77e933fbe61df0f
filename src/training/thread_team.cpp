#include "training/thread_team.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace vz {
namespace {

thread_local bool tInsideLoop = false;

// One step of a short busy wait: tells the processor that this is a wait loop.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
std::atomic<int> gMaxThreadsOverride{0};
std::atomic<bool> gIgnoreLoad{false};

void runPieces(const std::function<void(int, int)>& body, std::atomic<int>& next, int count, int chunk) {
    for (int begin = next.fetch_add(chunk); begin < count; begin = next.fetch_add(chunk))
        body(begin, std::min(count, begin + chunk));
}

// Workers started on first need and kept. After a loop a worker watches for
// the next one for a moment (kWatch), so that loops in quick succession start
// without a wake-up, then sleeps on a condition variable until woken: an idle
// worker uses no processor time. One loop at a time.
class Workers {
public:
    static Workers& instance() {
        static Workers workers;
        return workers;
    }

    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    bool run(int count, int chunk, int threads, const std::function<void(int, int)>& body) {
        std::unique_lock occupied(runMutex_, std::try_to_lock);
        if (!occupied) return false;
        std::atomic<int> next{0};
        {
            std::lock_guard lock(mutex_);
            while (int(threads_.size()) < threads - 1) {
                const int id = int(threads_.size());
                threads_.emplace_back([this, id] { work(id); });
            }
            job_ = Job{&body, &next, count, chunk, threads - 1};
            open_ = true;
            ++generation_;
        }
        wake_.notify_all();
        tInsideLoop = true;
        runPieces(body, next, count, chunk);
        tInsideLoop = false;
        // Workers that have not started by now are not waited for; only those
        // still inside a piece are. Once the loop is closed the count only
        // falls: watch it for a moment before sleeping, since the last pieces
        // usually end within microseconds and a wake-up from the condition
        // variable can take longer than that.
        {
            std::lock_guard lock(mutex_);
            open_ = false;
        }
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (running_.load(std::memory_order_acquire) != 0 && std::chrono::steady_clock::now() < until) relax();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return running_.load(std::memory_order_relaxed) == 0; });
        return true;
    }

private:
    struct Job {
        const std::function<void(int, int)>* body = nullptr;
        std::atomic<int>* next = nullptr;
        int count = 0, chunk = 1, helpers = 0;
    };

    void work(int id) {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kWatch;
            while (generation_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
                relax();
            lock.lock();
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (!open_ || id >= job_.helpers) continue;
            const Job job = job_;
            running_.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            tInsideLoop = true;
            runPieces(*job.body, *job.next, job.count, job.chunk);
            tInsideLoop = false;
            lock.lock();
            if (running_.fetch_sub(1, std::memory_order_release) == 1) done_.notify_all();
        }
    }

    std::mutex runMutex_;  // held by the one caller whose loop runs
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    Job job_;
    static constexpr std::chrono::microseconds kWatch{100};
    std::atomic<std::uint64_t> generation_{0};  // changed under mutex_, watched without it
    bool open_ = false;
    std::atomic<int> running_{0};  // workers inside the open loop; changed under mutex_
    bool stop_ = false;
};

int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

int ThreadCountFromText(const char* text) {
    if (!text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || n < 1 || (*end != '\0' && *end != ',')) return 0;
    return int(std::min<long>(n, 1024));
}

void ParallelFor(int count, int chunk, int threads, const std::function<void(int, int)>& body) {
    if (count <= 0) return;
    chunk = std::max(1, chunk);
    threads = std::min(threads, (count + chunk - 1) / chunk);
    if (threads > 1 && !tInsideLoop && Workers::instance().run(count, chunk, threads, body)) return;
    body(0, count);
}

int MaxThreads() {
    if (const int forced = gMaxThreadsOverride.load()) return forced;
    static const int fromEnvironment = ThreadCountFromText(std::getenv("OMP_NUM_THREADS"));
    return fromEnvironment > 0 ? fromEnvironment : usableCores();
}

void SetMaxThreads(int n) { gMaxThreadsOverride.store(std::max(0, n)); }

void ForceThreads(int n) {
    SetMaxThreads(n);
    gIgnoreLoad.store(n > 0);
}

int IdleCores() {
    const int cores = usableCores();
    // The fourth field of /proc/loadavg is "runnable/total" at this moment,
    // the calling thread included.
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return cores;
    double a, b, c;
    int running = 0, total = 0;
    const bool read = std::fscanf(f, "%lf %lf %lf %d/%d", &a, &b, &c, &running, &total) == 5;
    std::fclose(f);
    if (!read || running < 1) return cores;
    // The count is for the whole machine, which may have more cores than this process may use.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const int machine = online > 0 ? int(online) : cores;
    return std::clamp(machine - (running - 1), 1, cores);
}

int TeamSize(std::int64_t work, std::int64_t workPerThread, int maxThreads) {
    if (tInsideLoop || workPerThread <= 0) return 1;
    const std::int64_t worthwhile = work / workPerThread;
    if (worthwhile < 2) return 1;
    const int allowed = maxThreads > 0 ? maxThreads : MaxThreads();
    if (allowed < 2) return 1;
    // Only now is the load looked at: small work never pays for the file read.
    if (gIgnoreLoad.load()) return int(std::min<std::int64_t>(worthwhile, allowed));
    return int(std::min<std::int64_t>({worthwhile, allowed, IdleCores()}));
}

}  // namespace vz
