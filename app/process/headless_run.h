#pragma once
// The instrument without any window or display: it measures, plays the
// generator, logs with --record and answers remote control with --remote,
// as the settings file says, until SIGTERM or SIGINT ends it; its troubles
// go to standard error. No Qt GUI platform is loaded.

#include <QString>

#include "app/process/remote_option.h"

// Runs until a termination signal; returns the exit status.
int RunHeadless(int argc, char *argv[], const QString &RecordFile, const RemoteOption &Remote);

// Removes every --headless from Arguments; whether there was one.
bool TakeHeadlessOption(QStringList &Arguments);
