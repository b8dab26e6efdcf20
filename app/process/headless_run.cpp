#include "app/process/headless_run.h"

#include <QCoreApplication>
#include <cstdio>

#include "app/process/exit_deadline.h"
#include "app/process/single_instance.h"
#include "app/process/termination_signals.h"
#include "instrument/instrument.h"
#include "instrument/reading_record.h"
#include "instrument/settings_file.h"

bool TakeHeadlessOption(QStringList &Arguments) {
  return Arguments.removeAll(QStringLiteral("--headless")) > 0;
}

int RunHeadless(int argc, char *argv[], const QString &RecordFile, const RemoteOption &Remote) {
  QCoreApplication app(argc, argv);
  // Before the sound: a signal during start-up still ends the run through
  // the instrument's clean-up.
  TerminationSignals terminationSignals;
  int status = 0;
  {
    AudioDevices devices = MakeSystemAudioDevices();
    // One instrument per user and sound server, with a window or without:
    // a second one touches nothing.
    const QString server = QString::fromStdString(devices.Mixer->Owner());
    SingleInstance instance(server, SingleInstance::RuntimeDirectory());
    if (!instance.Claim()) {
      std::fprintf(stderr, "tz4panel: %s\n", qPrintable(AlreadyRunningText()));
      return 1;
    }
    std::unique_ptr<QueuedCsvLog> log;
    if (!RecordFile.isEmpty() && !(log = OpenStartingReadingLog(RecordFile)))
      return 1;
    TInstrument instrument(std::move(devices),
                           std::make_unique<SettingsFile>(SettingsFile::StandardPath()));
    instrument.LoadSettings();
    if (log)
      instrument.AdoptReadingLog(std::move(log), RecordFile);
    instrument.RunPassesOnChanges();
    // Without the mixer the measurement and the generator still run; the
    // readings may then be off, which the line says.
    const QString mixerError = instrument.Start();
    if (!mixerError.isEmpty())
      std::fprintf(stderr, "tz4panel: %s\n", mixerError.toLocal8Bit().constData());
    // A port that is taken is said on stderr; the run goes on without it.
    instrument.StartRemoteControlAsSet();
    if (Remote.Requested)
      instrument.StartRemoteControl(Remote.Port);
    status = terminationSignals.Received() ? 0 : app.exec();
    // The instrument's clean-up follows (the mixer first); what hangs in a
    // sound library is left behind.
    ArmExitDeadline(ExitLimit, status, terminationSignals.EndingSignal());
  }
  terminationSignals.EndAsSignalled();
  return status;
}
