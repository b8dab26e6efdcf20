/*
 * Builds a grid with one row per given spec and keeps its labels live by polling the spec's
 * callbacks from a timer. Enter in a row's box or a click on one of its buttons runs that row's
 * callback, shows the text it returns through Say, then rereads the rows with Refresh. Rows_ joins
 * the two sides: the handlers find their row in it by index, and Refresh walks it.
 */
#include "app/dialogs/calibration_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// About as often as a new input buffer arrives.
constexpr int RefreshMilliseconds = 200;

QLabel *Heading(const QString &Text) {
  auto *label = new QLabel(Text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}
}  // namespace

CalibrationDialog::CalibrationDialog(QWidget *Parent, std::vector<CalibrationRowSpec> Rows)
    : QDialog(Parent) {
  setWindowTitle(QStringLiteral("kalibrace"));
  auto *grid = new QGridLayout;
  grid->addWidget(Heading(QStringLiteral("přístroj")), 0, 0);
  grid->addWidget(Heading(QStringLiteral("údaj")), 0, 1);
  grid->addWidget(Heading(QStringLiteral("skutečná hodnota")), 0, 2, 1, 2);
  grid->addWidget(Heading(QStringLiteral("násobek")), 0, 6);

  int r = 1;
  for (CalibrationRowSpec &spec : Rows) {
    Row row;
    row.Spec = std::move(spec);
    // The ampersand makes the first letter a shortcut to the buddy box set below, so "voltmetr"
    // answers to Alt+V.
    auto *name = new QLabel(QStringLiteral("&") + row.Spec.Instrument);
    row.Reading = new QLabel;
    row.Reading->setMinimumWidth(80);
    row.Box = new QLineEdit;
    row.Box->setMaximumWidth(90);
    row.Box->setAccessibleName(row.Spec.Instrument + QStringLiteral(", skutečná hodnota v ") +
                               row.Spec.Unit);
    name->setBuddy(row.Box);
    row.Calibrate = new QPushButton(QStringLiteral("nastavit"));
    row.Calibrate->setAccessibleName(row.Spec.Instrument + QStringLiteral(": nastavit"));
    row.Reset = new QPushButton(QStringLiteral("výchozí"));
    row.Reset->setAccessibleName(row.Spec.Instrument + QStringLiteral(": výchozí"));
    // Enter in the box calibrates its own row, never another row's button.
    row.Calibrate->setAutoDefault(false);
    row.Reset->setAutoDefault(false);
    row.Multiplier = new QLabel;

    grid->addWidget(name, r, 0);
    grid->addWidget(row.Reading, r, 1);
    grid->addWidget(row.Box, r, 2);
    grid->addWidget(new QLabel(row.Spec.Unit), r, 3);
    grid->addWidget(row.Calibrate, r, 4);
    grid->addWidget(row.Reset, r, 5);
    grid->addWidget(row.Multiplier, r, 6);

    // Grid row 0 holds the headings, so grid row 1 is Rows_[0]. The handlers keep the index, not a
    // reference: the local row is moved away, and push_back may relocate earlier rows.
    const int index = r - 1;
    const auto calibrate = [this, index] {
      Row &row = Rows_[index];
      Say(row.Spec.Calibrate(row.Box->text()));
      Refresh();
      // The typed value stays selected, so the next one typed replaces it.
      row.Box->selectAll();
    };
    connect(row.Box, &QLineEdit::returnPressed, this, calibrate);
    connect(row.Calibrate, &QPushButton::clicked, this, calibrate);
    connect(row.Reset, &QPushButton::clicked, this, [this, index] {
      Say(Rows_[index].Spec.Reset());
      Refresh();
    });
    Rows_.push_back(std::move(row));
    ++r;
  }

  Message_ = new QLabel;
  Message_->setWordWrap(true);
  Message_->setMinimumHeight(40);
  Message_->setAccessibleName(QStringLiteral("zpráva"));
  auto *close = new QPushButton(QStringLiteral("zavřít"));
  // As the only auto-default button left, this one would be pressed by Enter in a box and close
  // the dialog.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral(
      "Přiveďte na přístroj signál, změřte ho spolehlivým měřidlem a jeho údaj zadejte\n"
      "jako skutečnou hodnotu. Údaj přístroje se pak bude shodovat.\n"
      "Fázový posun kanálů nastavíte s rezistorem: prázdné pole nebo 0 znamená φ = 0.")));
  Note_ = new QLabel;
  Note_->setWordWrap(true);
  Note_->setAccessibleName(QStringLiteral("upozornění"));
  Note_->hide();
  layout->addWidget(Note_);
  // The grid had no parent until now; adding it here makes its widgets children of the dialog,
  // which then owns them.
  layout->addLayout(grid);
  layout->addWidget(Message_);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  layout->addLayout(bottom);

  Refresher_ = new QTimer(this);
  Refresher_->setInterval(RefreshMilliseconds);
  connect(Refresher_, &QTimer::timeout, this, &CalibrationDialog::Refresh);
  Refresher_->start();
  // The first timeout comes only after 200 ms, so the labels are filled now.
  Refresh();
  if (!Rows_.empty())
    Rows_.front().Box->setFocus();
}

// Leaves the boxes alone, so a tick does not disturb a value being typed.
void CalibrationDialog::Refresh() {
  for (Row &row : Rows_) {
    row.Reading->setText(row.Spec.Reading());
    row.Multiplier->setText(row.Spec.Multiplier());
  }
}

// The label's accessible name is fixed, so the text goes into its description as well.
void CalibrationDialog::Say(const QString &Text) {
  Message_->setText(Text);
  Message_->setAccessibleDescription(Text);
}

QString CalibrationDialog::Message() const { return Message_->text(); }

void CalibrationDialog::ShowNote(const QString &Text) {
  Note_->setText(Text);
  Note_->setAccessibleDescription(Text);
  Note_->setVisible(!Text.isEmpty());
}

QString CalibrationDialog::Note() const { return Note_->text(); }
