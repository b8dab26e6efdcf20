// The settings file's text: what counts as this program's settings, a change
// that keeps every other line, values QSettings reads back as written, and
// values echoed to the error output.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/echoed_text.h"
#include "settings/panel_settings.h"
#include "settings/settings_text.h"

// ForeignLine gives the number of a line that is not settings, or nullopt when there is none. A
// byte order mark, CR LF and blanks around '=' are accepted.
TEST(SettingsText, OnlyGroupsEntriesCommentsAndBlankLinesAreSettings) {
  EXPECT_EQ(ForeignLine(""), std::nullopt);
  EXPECT_EQ(ForeignLine("\xEF\xBB\xBF[calibration]\r\nvoltage = 2\r\n; mine\n# too\n\n"),
            std::nullopt);
  EXPECT_EQ(ForeignLine("[calibration]\nvoltage=2\nMy important notes\n"), 3u);
  EXPECT_EQ(ForeignLine("=2\n"), 1u);
  // The literal is split because a hex escape takes in every hex digit that follows, and the E of
  // ELF is one.
  EXPECT_EQ(ForeignLine(std::string("\x7f" "ELF\x02\x01", 6)), 1u);
}

TEST(SettingsText, AChangeReplacesItsOwnLineOrAddsItWhereItBelongs) {
  struct Case {
    const char *Name, *Old, *Group, *Key, *Value, *New;
  };
  // WithEntry returns the whole new text. A replaced line is written afresh as key=value, so the
  // blanks around '=' go. An added entry goes before the blank line that closes its group, and a
  // new group first gets the missing newline and a blank line ahead of it.
  const Case cases[] = {
      {"new file", "", "calibration", "voltage", "2", "[calibration]\nvoltage=2\n"},
      {"replaced in place, comments kept",
       "; mine\n[calibration]\nvoltage = 1\ncurrent=3\n[devices]\ninput=x\n", "calibration",
       "voltage", "2", "; mine\n[calibration]\nvoltage=2\ncurrent=3\n[devices]\ninput=x\n"},
      {"added to its group", "[calibration]\ncurrent=3\n\n[devices]\ninput=x\n", "calibration",
       "source", "0.98", "[calibration]\ncurrent=3\nsource=0.98\n\n[devices]\ninput=x\n"},
      {"a new group at the end", "[calibration]\ncurrent=3", "devices", "output", "y",
       "[calibration]\ncurrent=3\n\n[devices]\noutput=y\n"},
      {"the same key in another group untouched", "[other]\nvoltage=9\n", "calibration",
       "voltage", "2", "[other]\nvoltage=9\n\n[calibration]\nvoltage=2\n"},
      {"CR LF kept", "[calibration]\r\nvoltage=1\r\n", "calibration", "voltage", "2",
       "[calibration]\r\nvoltage=2\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WithEntry(c.Old, c.Group, c.Key, c.Value), c.New);
  }
}

TEST(SettingsText, ValuesAreReadBackByQSettingsAsTheyWereWritten) {
  // QSettings gives many of these characters a meaning of their own: a bare comma makes a list, a
  // semicolon starts a comment, a backslash an escape, and a leading '@' marks an encoded type.
  const std::string values[] = {"1.99546",
                                "alsa_input.pci-0000_00_1b.0.analog-stereo",
                                "hw:CARD=PCH,DEV=0",
                                "a \"quoted\" ; name\\with backslash",
                                "@DEFAULT_SOURCE@",
                                " leading blank",
                                "Zvuková karta — vstup"};
  for (const std::string &value : values) {
    SCOPED_TRACE(value);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // IniValue gives nullopt for a text it cannot put on one line, so the result is checked before
    // it is dereferenced below.
    const std::optional<std::string> written = IniValue(value);
    ASSERT_TRUE(written);
    file.write(WithEntry("", "devices", "input", *written).c_str());
    // Closing writes out the buffered text. Without it QSettings could find the file still empty.
    file.close();
    QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.value("devices/input").toString().toStdString(), value);
  }
  EXPECT_EQ(IniValue("two\nlines"), std::nullopt);
}

TEST(EchoedText, ValuesFromTheFileAreEchoedShortAndOnOneLine) {
  EXPECT_EQ(EchoedText("1.5x"), "1.5x");
  // Control characters come out as visible escapes, the ESC as the four characters \x1b, so an
  // echoed value cannot steer the terminal.
  EXPECT_EQ(EchoedText("a\nb\tc\x1b[31m"), "a\\nb\\tc\\x1b[31m");
  EXPECT_EQ(EchoedText(std::string(20'000'000, 'x')), std::string(80, 'x') + "…");
  // Characters, not bytes, and none cut in two.
  EXPECT_EQ(EchoedText(std::string(40, 'x') + "čččččččččččččččččččččččččččččččččččččččččččč"),
            std::string(40, 'x') + "čččččččččččččččččččččččččččččččččččččččč…");
  const SettingsReading reading =
      ReadPanelSettings({{"calibration/voltage", "\x1b]0;owned\x07" + std::string(5000, '9')}});
  ASSERT_EQ(reading.Complaints.size(), 1u);
  // The value alone is over 5000 bytes, so a complaint below 200 cannot hold it unshortened.
  EXPECT_LT(reading.Complaints[0].size(), 200u);
  EXPECT_EQ(reading.Complaints[0].find('\x1b'), std::string::npos);
}
