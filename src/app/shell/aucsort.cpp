#include "shell/aucsort.h"

#include <QTimer>

#include "config/configuration.h"
#include "config/settings.h"
#include "corvane_version.h"

namespace corvane {

TAUCSortFrm::TAUCSortFrm(std::filesystem::path homeFolder, QWidget* parent)
    : QMainWindow(parent), homeFolder_(std::move(homeFolder)) {
  config_ = std::make_unique<Configuration>(homeFolder_);
  settings_ = std::make_unique<TCustomSettings>(config_.get());
  setWindowTitle(QStringLiteral("Corvane ") + QString::fromUtf8(kBuild));

  // Writes between ticks reach the file at most five seconds later.
  auto* flushTimer = new QTimer(this);
  connect(flushTimer, &QTimer::timeout, this, [this] { config_->FlushIfDirty(); });
  flushTimer->start(5000);
}

TAUCSortFrm::~TAUCSortFrm() {
  settings_.reset();
  config_.reset();
}

}  // namespace corvane
