/*
 * Checks the variable before setting it; false means that it was already there or that qputenv
 * failed.
 */
#include "varnel/ui/ImageTransfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace varnel::ui {

bool ChooseImagesThroughTheConnection() {
  constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
  if (qEnvironmentVariableIsSet(kNoSharedMemory)) return false;
  return qputenv(kNoSharedMemory, QByteArray("1"));
}

}  // namespace varnel::ui
