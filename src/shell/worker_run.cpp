/*
 * Runs work on a second thread while a local event loop keeps the caller responsive.
 */
#include "shell/worker_run.h"

#include <exception>
#include <memory>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace vz::shell {

void RunOnWorker(const std::function<void()>& work, const std::function<void()>& tick, int tickMs) {
    std::exception_ptr thrown;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    }));
    QEventLoop loop;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &loop, tick);
    // The loop lives on the calling thread, so quit arrives as a queued event and is not lost even
    // if the work ends before exec starts.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    ticks.start(tickMs);
    worker->start();
    loop.exec();
    worker->wait();
    if (thrown) std::rethrow_exception(thrown);
}

}  // namespace vz::shell
