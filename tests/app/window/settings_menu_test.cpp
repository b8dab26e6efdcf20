// The menu "NASTAVENÍ" on the window: calibration multipliers in the
// read-outs and needles, the calibration dialog, the settings file, and the
// choice of sound devices with the sign of a missing one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <cstdio>
#include <functional>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "app/dialogs/calibration_dialog.h"
#include "app/dialogs/device_dialog.h"
#include "settings/panel_settings.h"
#include "tests/support/form_fixture.h"

namespace {

QString FileText(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(SettingsMenu, MultipliersScaleReadoutsNeedlesAndRangesAndOneIsTheDesignExactly) {
  struct Case {
    const char *Name;
    double Voltage, Current, Source;
    int16_t Left;
    const char *VoltageText, *CurrentText;
    int VoltageX, CurrentX, SourceX;
  };
  // Expected values worked out by hand from the designed formulas; the
  // multiplier 2 lifts 0.20 V into the 1 V range, and at a peak of 31000
  // the input level is lowered in the same pass, its factors multiplied
  // alike (1.565 x 2 and 0.055 x 0.5).
  const Case cases[] = {
      {"designed", 1, 1, 1, 8000, "0.20 V", "20.4 mA", 518, 525, 290},
      {"calibrated", 2, 0.5, 3, 8000, "0.40 V", "10.2 mA", 310, 288, 239},
      {"calibrated, then lowered level", 2, 0.5, 0.5, 31000, "2.86 V", "19.4 mA", 717, 504, 170},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FormFixture f;
    f.S().VoltageMultiplier = c.Voltage;
    f.S().CurrentMultiplier = c.Current;
    f.S().SourceMultiplier = c.Source;
    f.In->Deliver(Frames(c.Left, 1000));
    f.Access().Pass();
    EXPECT_EQ(f.Form->Panel2->Caption(), c.VoltageText);
    EXPECT_EQ(f.Form->Panel3->Caption(), c.CurrentText);
    EXPECT_EQ(f.S().VoltageNeedleX, c.VoltageX);
    EXPECT_EQ(f.S().CurrentNeedleX, c.CurrentX);
    EXPECT_EQ(f.S().SourceNeedleX, c.SourceX);
    // The designed factor pair stays in force; only the product changes.
    EXPECT_EQ(f.S().VoltageGain, c.Left > 30500 ? 1.565 : 0.865);
  }

  // Multiplier 1 set explicitly computes exactly what the design computes.
  FormFixture designed, one;
  one.S().VoltageMultiplier = one.S().CurrentMultiplier = one.S().SourceMultiplier = 1.0;
  for (FormFixture *f : {&designed, &one}) {
    f->In->Deliver(Frames(12345, -7777));
    f->Access().Pass();
  }
  EXPECT_EQ(one.S().VoltageValue, designed.S().VoltageValue);
  EXPECT_EQ(one.S().CurrentValue, designed.S().CurrentValue);
  EXPECT_EQ(one.S().SourceValue, designed.S().SourceValue);
}

TEST(SettingsMenu, CalibrationDialogSetsRefusesAndResetsAndTheFileFollowsAtOnce) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  FormFixture f(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
  f.Form->kalibrace1->OnClick();
  CalibrationDialog *dialog = f.Form->Calibration();
  ASSERT_NE(dialog, nullptr);
  const auto calibrate = [&](int Row, const QString &Typed) {
    dialog->TrueValueBox(Row)->setText(Typed);
    dialog->CalibrateButton(Row)->click();
    return dialog->Message();
  };

  // Silence: nothing to calibrate from.
  f.Access().Pass();
  EXPECT_TRUE(calibrate(0, "0.38").contains(QStringLiteral("z nulového údaje")));
  EXPECT_EQ(f.S().VoltageMultiplier, 1.0);

  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  for (const char *bad : {"", "abc", "0", "-0.4"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(calibrate(0, bad).contains(QStringLiteral("kladné číslo")));
  }
  EXPECT_TRUE(calibrate(1, "99999").contains(QStringLiteral("mimo rozsah")));
  EXPECT_EQ(f.S().CurrentMultiplier, 1.0);
  EXPECT_FALSE(QFile::exists(path)) << "nothing was changed, so nothing was written";

  // 0.20 V read where a trusted meter shows 0.40 V (typed with a comma).
  EXPECT_TRUE(calibrate(0, "0,4044389").startsWith(QStringLiteral("voltmetr: násobek 2")));
  EXPECT_NEAR(f.S().VoltageMultiplier, 2.0, 1e-5);
  f.Access().Pass();
  EXPECT_EQ(f.Form->Panel2->Caption(), "0.40 V");
  EXPECT_TRUE(FileText(path).contains(QRegularExpression(R"(\[calibration\]\s*voltage=2\b)")))
      << FileText(path).toStdString();

  // The source row calibrates the generator's read-out at once.
  calibrate(2, "0.30");
  EXPECT_EQ(f.Form->Panel6->Caption(), "0.30 V");

  dialog->ResetButton(0)->click();
  EXPECT_EQ(f.S().VoltageMultiplier, 1.0);
  EXPECT_TRUE(FileText(path).contains(QRegularExpression(R"(voltage=1\s)")));

  // A window started on that file uses what it holds.
  FormFixture next(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
  EXPECT_EQ(next.S().VoltageMultiplier, 1.0);
  EXPECT_EQ(next.S().SourceMultiplier, 2.9932);  // 300 mV over 100.227 mV, six digits
  EXPECT_EQ(next.Form->Panel6->Caption(), "0.30 V");
}

TEST(SettingsMenu, ABadFileEntryFallsBackAloneAndAChosenDeviceIsRoutedFromTheStart) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[calibration]\nvoltage=2\ncurrent=zero\nsource=-1\n[devices]\ninput=line2\n");
  file.close();
  FormFixture f(path, [](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) {
    In.Offer({{"line1", "Line 1"}, {"line2", "Line 2"}});
  });
  EXPECT_EQ(f.S().VoltageMultiplier, 2.0);
  EXPECT_EQ(f.S().CurrentMultiplier, 1.0);
  EXPECT_EQ(f.S().SourceMultiplier, 1.0);
  EXPECT_EQ(f.In->ChosenDevice(), "line2");
  ASSERT_FALSE(f.Mixer->OpenedOn.empty());
  EXPECT_EQ(f.Mixer->OpenedOn.front(), "line2|");
  EXPECT_TRUE(f.Form->DeviceFallbackText().isEmpty());
}

TEST(SettingsMenu, AMissingChosenInputIsSignedAndTheMixerFollowsItAwayAndBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  FormFixture f(path, [](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) {
    In.Offer({{"default", "Default input"}, {"line2", "Line 2"}});
  });
  const QString title = f.Form->windowTitle();
  f.Form->ChooseInputDevice("line2");
  EXPECT_TRUE(FileText(path).contains("input=line2"));
  EXPECT_EQ(f.Mixer->OpenedOn.back(), "line2|");
  EXPECT_EQ(f.Form->windowTitle(), title);

  // Taken away: the stream runs on the default input and the window says so.
  f.In->Offer({{"default", "Default input"}});
  EXPECT_EQ(f.Mixer->OpenedOn.back(), "|");
  EXPECT_EQ(f.Form->DeviceFallbackText(), QStringLiteral("měří se výchozí vstup: Default input"));
  EXPECT_EQ(f.Form->windowTitle(),
            title + QStringLiteral(" — měří se výchozí vstup: Default input"));
  EXPECT_EQ(f.Form->accessibleDescription(), f.Form->DeviceFallbackText());
  EXPECT_TRUE(FileText(path).contains("input=line2")) << "the choice itself is kept";

  // Back: the sign goes, the mixer acts on the chosen device again.
  f.In->Offer({{"default", "Default input"}, {"line2", "Line 2"}});
  EXPECT_EQ(f.Mixer->OpenedOn.back(), "line2|");
  EXPECT_TRUE(f.Form->DeviceFallbackText().isEmpty());
  EXPECT_EQ(f.Form->windowTitle(), title);

  f.Form->ChooseInputDevice("");
  EXPECT_EQ(f.Mixer->OpenedOn.back(), "|");
  EXPECT_TRUE(FileText(path).contains(QRegularExpression(R"(input=\s)")));
}

TEST(SettingsMenu, TheUsersFileIsTz4panelConfUnderTheConfigHome) {
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  EXPECT_EQ(SettingsFile::StandardPath(), dir.path() + "/tz4panel/tz4panel.conf");
  // Written where it is missing, folder and all.
  EXPECT_TRUE(SettingsFile(SettingsFile::StandardPath()).Write(VoltageCalibrationKey, "2").Kept);
  EXPECT_TRUE(QFile::exists(dir.path() + "/tz4panel/tz4panel.conf"));
  if (saved.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", saved);
}

namespace {
enum class Kept { Written, Refused };
}  // namespace

// Each kind of thing that may stand at the settings file's path: what is
// fit is written (a link followed to its target and kept), anything else is
// never read nor overwritten, and the dialog says why while the calibration
// holds for this run.
TEST(SettingsMenu, TheSettingsFileIsWrittenOnlyWhereItIsSafeAndTheDialogSaysWhyNot) {
  const QByteArray settings = "; my own comment\n[calibration]\nvoltage=1\n";
  struct Case {
    const char *Name;
    // Makes what stands at Path (in Dir); returns the file whose bytes must
    // stay, empty when it is to be written.
    std::function<QString(const QString &Dir, const QString &Path)> Make;
    Kept Outcome;
    const char *Why;  // in the dialog's message
  };
  const auto write = [](const QString &Path, const QByteArray &Bytes) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
  };
  const Case cases[] = {
      {"regular", [&](const QString &, const QString &P) { write(P, settings); return QString(); },
       Kept::Written, ""},
      {"link to a regular file",
       [&](const QString &D, const QString &P) {
         write(D + "/mine.conf", settings);
         QFile::link("mine.conf", P);
         return QString();
       },
       Kept::Written, ""},
      {"link to another user's file",
       [&](const QString &D, const QString &P) {
         write(D + "/notes.txt", settings);
         if (chown((D + "/notes.txt").toLocal8Bit().constData(), 65534, 65534) != 0)
           return QStringLiteral("skip");
         QFile::link(D + "/notes.txt", P);
         return D + "/notes.txt";
       },
       Kept::Refused, "patří jinému uživateli"},
      {"directory", [&](const QString &, const QString &P) { QDir().mkdir(P); return QString("dir"); },
       Kept::Refused, "není obyčejný soubor"},
      {"FIFO",
       [&](const QString &, const QString &P) {
         mkfifo(P.toLocal8Bit().constData(), 0600);
         return QString("fifo");
       },
       Kept::Refused, "není obyčejný soubor"},
      {"link to a device node",
       [&](const QString &D, const QString &P) {
         if (mknod((D + "/zero").toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
           return QStringLiteral("skip");
         QFile::link(D + "/zero", P);
         return QString("dev");
       },
       Kept::Refused, "není obyčejný soubor"},
      {"larger than 1 MiB",
       [&](const QString &, const QString &P) {
         write(P, settings + QByteArray(1100 * 1024, ';'));
         return P;
       },
       Kept::Refused, "příliš velký"},
      {"junk",
       [&](const QString &D, const QString &P) {
         write(D + "/notes.txt", "My important notes\nvoltage=100%\n");
         QFile::link(D + "/notes.txt", P);
         return D + "/notes.txt";
       },
       Kept::Refused, "není soubor nastavení tohoto programu (řádek 1)"},
      {"folder is a file",
       [&](const QString &D, const QString &) {
         write(D + "/config", "x");
         return QString();
       },
       Kept::Refused, "část cesty není složka"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString path = QString(c.Name) == "folder is a file" ? dir.filePath("config/tz4panel.conf")
                                                               : dir.filePath("tz4panel.conf");
    const QString kept = c.Make(dir.path(), path);
    if (kept == "skip") {
      std::printf("(%s: not made here, needs root)\n", c.Name);
      continue;
    }
    const QByteArray before = kept.size() > 4 ? FileText(kept).toUtf8() : QByteArray();
    FormFixture f(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
    f.Form->kalibrace1->OnClick();
    CalibrationDialog *dialog = f.Form->Calibration();
    dialog->TrueValueBox(2)->setText("0.30");
    dialog->CalibrateButton(2)->click();
    // The calibration holds for this run either way.
    EXPECT_EQ(f.S().SourceMultiplier, 2.9932);
    EXPECT_EQ(f.Form->Panel6->Caption(), "0.30 V");
    if (c.Outcome == Kept::Written) {
      EXPECT_EQ(dialog->Message(), QStringLiteral("zdroj: násobek 2.9932."));
      EXPECT_TRUE(dialog->Note().isEmpty());
      EXPECT_EQ(FileText(path), QString::fromUtf8(settings) + "source=2.9932\n");
      EXPECT_EQ(QFileInfo(path).isSymLink(), QString(c.Name).startsWith("link"));
      // Only the file itself in the folder: no temporary file left behind.
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(),
                QString(c.Name).startsWith("link") ? 2 : 1);
    } else {
      EXPECT_TRUE(dialog->Message().startsWith(
          QStringLiteral("zdroj: násobek 2.9932. Platí jen do konce běhu, nastavení nelze uložit: ")))
          << dialog->Message().toStdString();
      EXPECT_TRUE(dialog->Message().contains(QString::fromUtf8(c.Why))) << dialog->Message().toStdString();
      if (kept.size() > 4)
        EXPECT_EQ(FileText(kept).toUtf8(), before) << "never overwritten";
      // Said at once when the dialog opens again.
      f.Form->kalibrace1->OnClick();
      EXPECT_TRUE(dialog->Note().startsWith(QStringLiteral("Nastavení platí jen do konce běhu: ")))
          << dialog->Note().toStdString();
    }
    if (QString(c.Name) == "directory")
      EXPECT_TRUE(QFileInfo(path).isDir());
    if (QString(c.Name) == "FIFO")
      EXPECT_EQ(QFileInfo(path).isFile(), false);
  }
}

TEST(SettingsMenu, ADeviceChoiceThatCannotBeKeptIsUsedAndTheDialogSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  QDir().mkdir(path);
  FormFixture f(path, [](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) {
    In.Offer({{"line1", "Line 1"}, {"line2", "Line 2"}});
  });
  f.Form->zvukovyvstup1->OnClick();
  DeviceDialog *dialog = f.Form->DeviceChoice();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Note(),
            QStringLiteral("Nastavení platí jen do konce běhu: „%1“ není obyčejný soubor.").arg(path));
  dialog->List()->setCurrentRow(2);
  emit dialog->List()->itemActivated(dialog->List()->currentItem());
  EXPECT_EQ(f.In->ChosenDevice(), "line2");
  EXPECT_TRUE(dialog->isVisible()) << "stays open to say it";
  EXPECT_EQ(dialog->Note(), QStringLiteral("Platí jen do konce běhu, nastavení nelze uložit: „%1“ "
                                           "není obyčejný soubor.")
                                .arg(path));
}

TEST(SettingsMenu, ARefusedMultiplierSaysWhy) {
  FormFixture f;
  f.Form->kalibrace1->OnClick();
  CalibrationDialog *dialog = f.Form->Calibration();
  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  for (int row : {0, 1, 2}) {
    SCOPED_TRACE(row);
    dialog->TrueValueBox(row)->setText("1e308");
    dialog->CalibrateButton(row)->click();
    // The typed value overflows (volts to millivolts) or the multiplier
    // comes out far too large; never "reads zero", which it does not.
    EXPECT_TRUE(dialog->Message().contains(QStringLiteral("by vyšel mimo rozsah 0.01 až 100")))
        << dialog->Message().toStdString();
    EXPECT_FALSE(dialog->Message().contains(QStringLiteral("nul")));
  }
  EXPECT_EQ(dialog->Message(),
            QStringLiteral("Skutečná hodnota 1e308 je příliš velká: násobek by vyšel mimo rozsah "
                           "0.01 až 100. Nic se nezměnilo."));
  EXPECT_EQ(f.S().SourceMultiplier, 1.0);
}

TEST(SettingsMenu, TheChannelPhaseIsSetOnAResistorAndKept) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  FormFixture f(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
  f.Form->kalibrace1->OnClick();
  CalibrationDialog *dialog = f.Form->Calibration();
  constexpr int PhaseRow = 3;
  const auto calibrate = [&](const QString &Typed) {
    dialog->TrueValueBox(PhaseRow)->setText(Typed);
    dialog->CalibrateButton(PhaseRow)->click();
    return dialog->Message();
  };
  // A resistor on a card whose current channel lags by 2 degrees at 1 kHz.
  const auto resistor = [&](double CurrentLagDegrees) {
    std::vector<int16_t> buffer(16000);
    for (size_t m = 0; m < 8000; ++m) {
      const double t = 2 * std::numbers::pi * 1000 * static_cast<double>(m) / 44100.0;
      buffer[2 * m] = static_cast<int16_t>(std::lround(12000 * std::cos(t)));
      buffer[2 * m + 1] = static_cast<int16_t>(
          std::lround(9000 * std::cos(t - CurrentLagDegrees * std::numbers::pi / 180)));
    }
    f.In->Deliver(buffer);
    f.Access().Pass();
  };

  f.Access().Pass();
  EXPECT_TRUE(calibrate("").contains(QStringLiteral("Fázi nelze změřit")));
  resistor(2.0);
  ASSERT_TRUE(f.S().Fundamental);
  EXPECT_NEAR(f.S().Fundamental->PhaseDegrees->Value, 2.0, 0.05);
  EXPECT_TRUE(calibrate("200").contains(QStringLiteral("od -180 do 180")));
  EXPECT_EQ(f.S().ChannelPhaseDegrees, 0.0);

  EXPECT_EQ(calibrate(""), QStringLiteral("fázový posun kanálů: 2.0°."));
  EXPECT_NEAR(f.S().ChannelPhaseDegrees, 2.0, 0.05);
  EXPECT_NEAR(f.S().Fundamental->PhaseDegrees->Value, 0.0, 0.01) << "the reading on show follows";
  resistor(2.0);
  EXPECT_NEAR(f.S().Fundamental->PhaseDegrees->Value, 0.0, 0.01);
  EXPECT_TRUE(FileText(path).contains(QRegularExpression(R"(channel_phase=1\.9\d*|channel_phase=2)")))
      << FileText(path).toStdString();

  // Kept for the next start; "výchozí" takes it off.
  FormFixture next(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
  EXPECT_NEAR(next.S().ChannelPhaseDegrees, 2.0, 0.05);
  dialog->ResetButton(PhaseRow)->click();
  EXPECT_EQ(f.S().ChannelPhaseDegrees, 0.0);
  EXPECT_TRUE(FileText(path).contains(QRegularExpression(R"(channel_phase=0\s)")));
}
