#pragma once
// The choice of a sound device: "výchozí" (follow the system's default) and
// the devices the sound path offers. Non-modal; Chosen is called with the
// device's name (empty for the default) when the user confirms a choice.

#include <QDialog>
#include <functional>
#include <vector>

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
               std::function<void(const QString &Name)> Chosen);

  QListWidget *List() const { return List_; }

private:
  void Confirm();
  std::vector<DeviceEntry> Entries_;
  QListWidget *List_ = nullptr;
  std::function<void(const QString &)> Chosen_;
};
