#pragma once
// The choice of a sound device: "výchozí" (follow the system's default) and
// the devices the sound path offers. Non-modal; Chosen is called with the
// device's name (empty for the default) when the user confirms a choice, and
// returns what the user should know about it (that it could not be kept):
// the dialog then stays open and says it, else it closes.

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;

struct DeviceEntry {
  QString Name;   // as the sound path knows it; empty for the default
  QString Label;  // what the list shows
};

class DeviceDialog : public QDialog {
  Q_OBJECT
public:
  // Entries without the default one, which the dialog puts first. Current
  // is the name chosen now; InUse says which device the stream runs on.
  DeviceDialog(QWidget *Parent, const QString &Title, std::vector<DeviceEntry> Entries,
               const QString &Current, const QString &InUse,
               std::function<QString(const QString &Name)> Chosen);

  QListWidget *List() const { return List_; }
  // A lasting note (that the settings cannot be kept, and why); empty hides it.
  void ShowNote(const QString &Text);
  QString Note() const;

private:
  void Confirm();
  std::vector<DeviceEntry> Entries_;
  QListWidget *List_ = nullptr;
  std::function<QString(const QString &)> Chosen_;
  QLabel *Note_ = nullptr;
};
