// Qt's own texts in Czech: the buttons of the standard dialogs (the file
// dialog's "replace it?" question among them) read as the window does.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/process/application.h"

namespace {
QString ButtonText(QDialogButtonBox::StandardButton Which) {
  QDialogButtonBox box(Which);
  return box.button(Which)->text();
}
}  // namespace

TEST(QtCzechTexts, StandardButtonsSpeakCzechWhileLoaded) {
  const QString englishYes = ButtonText(QDialogButtonBox::Yes);
  {
    const QtCzechTexts texts;
    ASSERT_TRUE(texts.Loaded()) << "Qt's translations missing (package qt6-translations-l10n)";
    EXPECT_EQ(ButtonText(QDialogButtonBox::Yes), QStringLiteral("&Ano"));
    EXPECT_EQ(ButtonText(QDialogButtonBox::No), QStringLiteral("&Ne"));
    EXPECT_EQ(ButtonText(QDialogButtonBox::Cancel), QStringLiteral("Zrušit"));
  }
  // Gone with the object: the other tests see Qt's own texts again.
  EXPECT_EQ(ButtonText(QDialogButtonBox::Yes), englishYes);
}
