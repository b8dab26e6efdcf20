/*
 * Sets the variable only when it is absent; one that is set but empty counts as present.
 */
#include "app/accessibility/late_screen_reader.h"

#include <QByteArray>
#include <QtGlobal>

void RegisterForLateScreenReaders() {
  if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", QByteArray("1"));
}
