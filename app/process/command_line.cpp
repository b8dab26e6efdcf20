/*
 * Decides from the arguments whether the program starts, prints a text and ends, or refuses.
 * ParseCommandLine makes the decision without printing, and the two Answer functions act on it and
 * return an exit status, or nothing when the program goes on. AnswerHelpOrVersion can run on the
 * raw arguments; AnswerCommandLine needs Qt's options removed first, since it would refuse them as
 * unknown.
 */
#include "app/process/command_line.h"

#include <algorithm>
#include <cstdio>

#ifndef TZ4_VERSION
#error "TZ4_VERSION is set by the build (the project's version)"
#endif

namespace {
// Writes UTF-8 whatever the locale, and flushes so that the text is out before the caller ends the
// program.
void Print(std::FILE *Stream, const QString &Text) {
  std::fputs(Text.toUtf8().constData(), Stream);
  std::fflush(Stream);
}
}  // namespace

CommandLineRequest ParseCommandLine(const QStringList &Arguments) {
  if (Arguments.isEmpty())
    return {};
  const QString &first = Arguments.front();
  if (first == QLatin1String("--help") || first == QLatin1String("-h"))
    return {CommandLineAction::ShowHelp, {}, {}};
  if (first == QLatin1String("--version"))
    return {CommandLineAction::ShowVersion, {}, {}};
  // --record FILE or --record=FILE, and nothing after it.
  QString file;
  // Counts the arguments the record option takes up; 0 means that the first argument was not
  // understood.
  qsizetype used = 0;
  if (first == QLatin1String("--record") && Arguments.size() > 1) {
    // The next argument is the file name whatever it looks like: "--record --help" records into a
    // file called "--help".
    file = Arguments.at(1);
    used = 2;
  } else if (first.startsWith(QLatin1String("--record="))) {
    // "--record=" is 9 characters long, so "--record=a.csv" leaves "a.csv".
    file = first.mid(9);
    used = 1;
  }
  // A lone "--record", "--record=" and an empty file name all end here too, with the option itself
  // as the refused argument; RefusalText recognizes it and asks for a file name.
  if (used == 0 || file.isEmpty())
    return {CommandLineAction::Refuse, first, {}};
  // For "--record a.csv b" used is 2, so "b" is the argument refused.
  if (Arguments.size() > used)
    return {CommandLineAction::Refuse, Arguments.at(used), {}};
  return {CommandLineAction::Start, {}, file};
}

QString UsageText() {
  return QStringLiteral(
      "Použití: tz4panel [VOLBA]\n"
      "Střídavý voltmetr, ampérmetr a generátor sinusového signálu se zvukovou\n"
      "kartou a měřicí jednotkou TZ4.\n"
      "\n"
      "  -h, --help           vypíše tuto nápovědu a skončí\n"
      "      --version        vypíše verzi programu a skončí\n"
      "      --record SOUBOR  od startu zapisuje naměřené hodnoty do souboru CSV\n"
      "                       (řádek za každý změřený blok vstupu; do existujícího\n"
      "                       souboru přidává na konec, záhlaví píše jen do nového)\n"
      "      --headless       měří bez okna a bez displeje (záznam, dálkové ovládání);\n"
      "                       končí signálem SIGTERM nebo SIGINT\n"
      "      --remote[=PORT]  dálkové ovládání příkazy SCPI po TCP na adrese z nastavení\n"
      "                       (jinak 127.0.0.1) a na portu PORT (jinak z nastavení, 5025)\n"
      "\n"
      "Přijímá také obecné volby Qt (například -platform, -display, -style).\n"
      "Podrobnosti: man tz4panel\n");
}

QString VersionText() {
  // The version is joined to the text at compile time, so TZ4_VERSION has to be a quoted string
  // literal.
  return QStringLiteral("tz4panel " TZ4_VERSION "\n"
                        "Copyright (c) 2026 The tz4panel developers\n"
                        "Licence MIT <https://opensource.org/licenses/MIT>\n"
                        "Program je poskytován bez jakékoli záruky.\n");
}

QString RefusalText(const QString &Argument) {
  // Tested before the general dash case, which would call the option unknown although only its
  // file name is lacking.
  if (Argument == QLatin1String("--record") || Argument == QLatin1String("--record="))
    return QStringLiteral("tz4panel: volba „--record“ potřebuje jméno souboru\n");
  if (Argument.startsWith(QLatin1Char('-')))
    return QStringLiteral("tz4panel: neznámá volba „%1“\n").arg(Argument);
  return QStringLiteral("tz4panel: nečekaný argument „%1“\n").arg(Argument);
}

// Works through the list once, keeping the order of what remains: "-platform offscreen --record
// a.csv" leaves "--record a.csv". The tables must match what Qt itself removes, otherwise an
// option Qt accepts would be refused here.
QStringList WithoutQtOptions(const QStringList &Arguments) {
  // The options of QGuiApplication, QApplication and the X11 platform, which
  // Qt also takes with two dashes.
  static const QStringList withValue = {
      "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
      "-qwindowicon", "-qwindowtitle", "-session", "-style", "-stylesheet", "-display",
      "-geometry", "-title", "-icon", "-name", "-visual"};
  static const QStringList alone = {"-reverse", "-widgetcount", "-testability", "-sync",
                                    "-nograb", "-dograb"};
  static const QStringList joined = {"-style=", "-stylesheet=", "-qmljsdebugger=", "-dialogs=",
                                     "-fontengine="};
  QStringList left;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    QString option = Arguments[i];
    // One dash is dropped from the copy only, for the comparison; an argument that stays is
    // returned as it was typed, so "--help" keeps both dashes.
    if (option.startsWith(QLatin1String("--")))
      option.remove(0, 1);
    // Skips the value along with its option. When the option comes last without a value, the loop
    // just ends.
    if (withValue.contains(option))
      ++i;
    else if (!alone.contains(option) &&
             std::none_of(joined.begin(), joined.end(),
                          [&](const QString &Start) { return option.startsWith(Start); }))
      left << Arguments[i];
  }
  return left;
}

QStringList ArgumentsAfterProgramName(int argc, char **argv) {
  QStringList arguments;
  // Starts at 1 to leave out the program's name; an argc of 0 or 1 gives an empty list.
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

std::optional<int> AnswerHelpOrVersion(const QStringList &Arguments) {
  // For "-platform offscreen --help" the first argument is not understood yet, so nothing is
  // returned; the help comes from AnswerCommandLine once Qt's options are gone.
  switch (ParseCommandLine(Arguments).Action) {
  case CommandLineAction::ShowHelp:
    Print(stdout, UsageText());
    return 0;
  case CommandLineAction::ShowVersion:
    Print(stdout, VersionText());
    return 0;
  case CommandLineAction::Start:
  case CommandLineAction::Refuse:
    // A refusal waits until Qt has taken its own options out.
    break;
  }
  return std::nullopt;
}

std::optional<int> AnswerCommandLine(const QStringList &Arguments) {
  const CommandLineRequest request = ParseCommandLine(Arguments);
  if (request.Action == CommandLineAction::Refuse) {
    // The refusal goes to standard error, so a script reading standard output gets no usage text
    // mixed into its data.
    Print(stderr, RefusalText(request.Refused) + UsageText());
    return CommandLineUsageError;
  }
  return AnswerHelpOrVersion(Arguments);
}
