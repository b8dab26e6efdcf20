/*
 * Sorts the arguments in one pass into remote-control options and the rest, which keep their
 * order, and words the refusal of a bad port.
 */
#include "app/process/remote_option.h"

namespace {
const QLatin1String Option("--remote");
const QLatin1String OptionWithPort("--remote=");
}  // namespace

RemoteOption TakeRemoteOption(QStringList &Arguments) {
  RemoteOption option;
  QStringList left;
  for (const QString &argument : Arguments) {
    if (argument == Option) {
      option.Requested = true;
      // After "--remote=6000", a bare "--remote" drops 6000 again.
      option.Port.reset();
    } else if (argument.startsWith(OptionWithPort)) {
      option.Requested = true;
      bool number = false;
      const uint port = argument.mid(OptionWithPort.size()).toUInt(&number, 10);
      // "--remote=" fails to parse and 70000 fails the range, which keeps the 16-bit cast
      // lossless; the first refused argument is the one kept.
      if (number && port >= 1 && port <= 65535)
        option.Port = static_cast<quint16>(port);
      else if (option.Refused.isEmpty())
        option.Refused = argument;
    } else {
      left << argument;
    }
  }
  Arguments = left;
  return option;
}

QString RemoteRefusalText(const QString &Argument) {
  return QStringLiteral("tz4panel: „%1“: port musí být číslo od 1 do 65535\n").arg(Argument);
}
