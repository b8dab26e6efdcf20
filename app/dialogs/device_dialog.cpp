/*
 * Lets the user pick one entry from a list kept in step with a vector: row N of the list widget is
 * element N of Entries_, with the default put first. Activating a row and pressing the accept
 * button both go to Confirm, which hands the row's name to the callback. The callback's answer
 * decides whether the dialog closes or stays open with a note.
 */
#include "app/dialogs/device_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DeviceDialog::DeviceDialog(QWidget *Parent, const QString &Title, std::vector<DeviceEntry> Entries,
                           const QString &Current, const QString &InUse,
                           std::function<QString(const QString &Name)> Chosen)
    : QDialog(Parent), Chosen_(std::move(Chosen)) {
  setWindowTitle(Title);
  Entries_.push_back({QString(), QStringLiteral("výchozí")});
  for (DeviceEntry &entry : Entries)
    Entries_.push_back(std::move(entry));

  List_ = new QListWidget;
  List_->setAccessibleName(Title);
  int current = 0;
  for (size_t i = 0; i < Entries_.size(); ++i) {
    List_->addItem(Entries_[i].Label);
    // The default's empty name matches an empty Current, and of entries with the same name the
    // last one wins.
    if (Entries_[i].Name == Current)
      current = static_cast<int>(i);
  }
  // A chosen device that is not there now still shows as the choice.
  if (current == 0 && !Current.isEmpty()) {
    // Vector and list grow together so that rows still match: with two devices offered, the
    // default and they fill rows 0 to 2, and the absent one becomes row 3.
    Entries_.push_back({Current, Current + QStringLiteral(" (nepřipojeno)")});
    List_->addItem(Entries_.back().Label);
    current = static_cast<int>(Entries_.size()) - 1;
  }
  List_->setCurrentRow(current);
  List_->setMinimumWidth(480);
  connect(List_, &QListWidget::itemActivated, this, [this] { Confirm(); });

  auto *buttons = new QDialogButtonBox;
  buttons->addButton(QStringLiteral("použít"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("zrušit"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  auto *heading = new QLabel(Title + QStringLiteral(":"));
  heading->setBuddy(List_);
  layout->addWidget(heading);
  layout->addWidget(List_);
  if (!InUse.isEmpty())
    layout->addWidget(new QLabel(QStringLiteral("nyní: ") + InUse));
  Note_ = new QLabel;
  Note_->setWordWrap(true);
  Note_->setAccessibleName(QStringLiteral("upozornění"));
  Note_->hide();
  layout->addWidget(Note_);
  layout->addWidget(buttons);
  List_->setFocus();
}

void DeviceDialog::Confirm() {
  const int row = List_->currentRow();
  // With no current row or no callback nothing is told, and the dialog closes as accepted.
  if (row >= 0 && row < static_cast<int>(Entries_.size()) && Chosen_) {
    const QString told = Chosen_(Entries_[row].Name);
    if (!told.isEmpty()) {
      ShowNote(told);
      return;
    }
  }
  accept();
}

void DeviceDialog::ShowNote(const QString &Text) {
  Note_->setText(Text);
  Note_->setAccessibleDescription(Text);
  Note_->setVisible(!Text.isEmpty());
}

QString DeviceDialog::Note() const { return Note_->text(); }
