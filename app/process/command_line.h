#pragma once
// The command line. --help and --version answer and end the program;
// --record FILE starts the reading log into FILE; Qt's own options
// (-platform, -display, -style, ...) are Qt's business; anything else is
// refused, so that a mistyped option is not silently ignored.

#include <QString>
#include <QStringList>
#include <optional>

enum class CommandLineAction { Start, ShowHelp, ShowVersion, Refuse };

struct CommandLineRequest {
  CommandLineAction Action = CommandLineAction::Start;
  QString Refused;     // the argument refused (Action Refuse only)
  QString RecordFile;  // --record FILE: log the readings into FILE (Start only)
};

// Arguments: those after the program's name. The first one decides, as with
// the usual option parsers: "--help --foo" helps, "--foo --help" is refused.
CommandLineRequest ParseCommandLine(const QStringList &Arguments);

QString UsageText();
QString VersionText();
// One line, without the usage that follows it.
QString RefusalText(const QString &Argument);

// Exit status of a refused command line, as usual for a usage error.
constexpr int CommandLineUsageError = 2;

QStringList ArgumentsAfterProgramName(int argc, char **argv);

// Arguments without Qt's own options and their values, as Qt takes them out
// once the application object exists. Lets the command line be answered
// before that object looks for a display.
QStringList WithoutQtOptions(const QStringList &Arguments);

// Before the application object exists (no display needed): answers --help
// and --version on standard output and returns 0; otherwise returns nothing.
std::optional<int> AnswerHelpOrVersion(const QStringList &Arguments);

// With Qt's own options taken out (WithoutQtOptions, or the application
// object's own parsing): answers --help and --version, or refuses what is left
// (one line and the usage on standard error, status 2); returns nothing when
// the program may start.
std::optional<int> AnswerCommandLine(const QStringList &Arguments);
