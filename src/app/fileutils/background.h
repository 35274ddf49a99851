#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace corvane {

/// Runs `work` on a worker thread and returns its result, keeping this
/// thread's event loop turning meanwhile, so that the window repaints and
/// shows progress. Input events wait, so nothing can start twice.
template <class F>
auto RunOffGuiThread(F&& work) -> decltype(work()) {
  using Result = decltype(work());
  QFutureWatcher<Result> watcher;
  QEventLoop loop;
  QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
  watcher.setFuture(QtConcurrent::run(std::forward<F>(work)));
  if (!watcher.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  return watcher.result();
}

}  // namespace corvane
