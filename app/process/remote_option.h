#pragma once
// The command line's --remote[=PORT]: remote control (SCPI over TCP) for
// this run, on PORT or, without one, on the settings' port. Taken out of the
// arguments before the rest are read, so that it goes with any other option.

#include <QString>
#include <QStringList>
#include <optional>

struct RemoteOption {
  bool Requested = false;
  std::optional<quint16> Port;  // none: the settings' port
  QString Refused;              // the argument refused, a bad port say
};

// Removes every --remote and --remote=PORT from Arguments; the last one
// counts.
RemoteOption TakeRemoteOption(QStringList &Arguments);

// One line for a refused --remote, for standard error.
QString RemoteRefusalText(const QString &Argument);
