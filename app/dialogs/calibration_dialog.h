#pragma once
// The calibration dialog: one row per instrument with its present reading, a
// box for the true value a trusted meter shows for the same signal, a button
// that calibrates the instrument to it and one that goes back to the designed
// factor. Non-modal: the readings stay live while it is open, so the user can
// set the signal meanwhile.

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

struct CalibrationRowSpec {
  QString Instrument;  // "voltmetr"
  QString Unit;        // the unit the true value is typed in, "V" or "mA"
  // The reading as the window shows it ("0.19 V"), and the present
  // multiplier as text for people ("1", "1,9838").
  std::function<QString()> Reading;
  std::function<QString()> Multiplier;
  // Calibrates to the typed true value; the message to show (a refusal or
  // the new multiplier).
  std::function<QString(const QString &TrueValue)> Calibrate;
  // Back to the designed factor; the message to show.
  std::function<QString()> Reset;
};

class CalibrationDialog : public QDialog {
  Q_OBJECT
public:
  CalibrationDialog(QWidget *Parent, std::vector<CalibrationRowSpec> Rows);

  // Reads every row's reading and multiplier again.
  void Refresh();
  // A lasting note above the rows (that the settings cannot be kept, and
  // why); empty hides it.
  void ShowNote(const QString &Text);
  QString Note() const;

  // For tests and for the window.
  QLineEdit *TrueValueBox(int Row) const { return Rows_[Row].Box; }
  QPushButton *CalibrateButton(int Row) const { return Rows_[Row].Calibrate; }
  QPushButton *ResetButton(int Row) const { return Rows_[Row].Reset; }
  QString Message() const;

private:
  struct Row {
    CalibrationRowSpec Spec;
    QLabel *Reading = nullptr;
    QLabel *Multiplier = nullptr;
    QLineEdit *Box = nullptr;
    QPushButton *Calibrate = nullptr;
    QPushButton *Reset = nullptr;
  };
  void Say(const QString &Text);
  std::vector<Row> Rows_;
  QLabel *Message_ = nullptr;
  QLabel *Note_ = nullptr;
  QTimer *Refresher_ = nullptr;
};
