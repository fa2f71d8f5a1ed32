#include "varnel/ui/ImageTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace varnel::ui {

namespace {

constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";

}  // namespace

ImagesThroughTheConnection::ImagesThroughTheConnection() {
  if (qEnvironmentVariableIsSet(kNoSharedMemory)) return;
  chosenHere_ = qputenv(kNoSharedMemory, QByteArray("1"));
}

void ImagesThroughTheConnection::Release() {
  if (!chosenHere_) return;
  qunsetenv(kNoSharedMemory);
  chosenHere_ = false;
}

}  // namespace varnel::ui
