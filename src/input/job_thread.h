#pragma once
// A thread that runs one job at a time while its owner goes on: a job handed
// over waits until the one before it is done, so the owner may refill what
// the job before last read. Without a thread (threaded false) each job runs
// at once on the owner's thread. Destroying it waits for the job in hand.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vz {

class JobThread {
public:
    explicit JobThread(bool threaded) {
        if (threaded) thread_ = std::thread([this] { serve(); });
    }
    ~JobThread() {
        if (!thread_.joinable()) return;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !job_; });
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Runs `job` once the job before it is done; on the thread, it returns
    // without waiting for `job` itself.
    void run(std::function<void()> job) {
        if (!thread_.joinable()) return job();
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !job_; });
            job_ = std::move(job);
        }
        changed_.notify_all();
    }
    // Returns when every job handed over is done.
    void finish() {
        if (!thread_.joinable()) return;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !job_; });
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return job_ || stop_; });
            if (!job_) return;
            lock.unlock();
            job_();
            lock.lock();
            job_ = nullptr;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool stop_ = false;
    std::thread thread_;  // last: started once the rest is made
};

}  // namespace vz
