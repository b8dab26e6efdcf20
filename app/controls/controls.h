#pragma once
// The window's controls: panels with bevelled frames and a caption, images with
// a drawing canvas, sliders, edit boxes, a combo box, buttons, menu items and a
// timer, with the properties and events the main window uses.

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "meters/canvas.h"

class QAction;
class QMenu;

using TNotifyEvent = std::function<void()>;

enum class TBevelCut { None, Lowered, Raised };
enum class TAlignment { Center, LeftJustify };

// Font as designed: family, character height in pixels, bold, colour.
struct TFontSpec {
  QString Family;
  int Height = 11;
  bool Bold = false;
  QRgb Color = qRgb(0, 0, 0);
};
QFont MakeFont(const TFontSpec &Spec);

// Maps the designed font families onto installed faces with Czech glyphs.
void InstallFontSubstitutes();

// Some of the named colours of the window toolkit.
namespace Colors {
constexpr QRgb Black = 0xff000000, White = 0xffffffff, Yellow = 0xffffff00,
               Aqua = 0xff00ffff, Red = 0xffff0000, Lime = 0xff00ff00,
               Teal = 0xff008080, Gray = 0xff808080, Silver = 0xffc0c0c0,
               BtnFace = 0xffd4d0c8, Window = 0xffffffff,
               WindowText = 0xff000000, Light3D = 0xffd4d0c8,
               ScrollBar = 0xffd4d0c8;
}  // namespace Colors

class TPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPanel(QWidget *Parent);

  void SetCaption(const QString &Caption);
  QString Caption() const { return Caption_; }

  QRgb Color = Colors::BtnFace;
  TBevelCut BevelOuter = TBevelCut::Raised;
  TBevelCut BevelInner = TBevelCut::None;
  int BevelWidth = 1;
  bool BorderSingle = false;
  TAlignment Alignment = TAlignment::Center;
  QRgb FontColor = Colors::WindowText;

  // The area inside the border and the bevels, where the caption goes.
  QRect CaptionArea() const;
  // The font the caption is drawn in: the panel's font, or, for a caption
  // whose glyphs would reach past the caption area, the same face at the
  // largest smaller pixel size at which they all fit.
  QFont CaptionFont() const;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  int CaptionFlags() const;

  QString Caption_;
  // The last fitted font and what it was fitted for: captions change several
  // times a second, the font, the size and the bevels almost never.
  struct FittedCaption {
    QString Caption;
    QFont Designed;
    QRect Area;
    int Flags = 0;
    QFont Font;
  };
  mutable std::optional<FittedCaption> Fitted_;
};

// An image control: a canvas over a bitmap of the control's size, created the
// first time it is drawn on.
class TImage : public QWidget {
  Q_OBJECT
public:
  explicit TImage(QWidget *Parent);
  TCanvas &Canvas();
  bool HasBitmap() const { return Bitmap_ != nullptr; }
  const QImage *Bitmap() const { return Bitmap_.get(); }

protected:
  void paintEvent(QPaintEvent *) override;

private:
  std::unique_ptr<QImage> Bitmap_;
  std::unique_ptr<TCanvas> Canvas_;
};

// A horizontal slider. OnChange runs on every user action (also one that
// leaves the position where it was) and, when code sets the position, only if
// the position, limited to Min..Max, differs from the present one - at once,
// inside SetPosition.
class TTrackBar : public QSlider {
  Q_OBJECT
public:
  explicit TTrackBar(QWidget *Parent);
  int Position() const { return value(); }
  void SetPosition(int Position);
  TNotifyEvent OnChange;

private:
  void FireChange() { if (OnChange) OnChange(); }
  bool SettingInCode_ = false;
};

class TEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TEdit(QWidget *Parent);
  QString Text() const { return text(); }
  void SetText(const QString &Text) { setText(Text); setCursorPosition(0); }
  void SetColors(QRgb Background, QRgb FontColor);
};

// A drop-down list. Its text at start is a caption of its own, shown until
// an item is chosen; nothing can be typed into it.
class TComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TComboBox(QWidget *Parent);
  // Shows Text with no item chosen.
  void SetText(const QString &Text);
  // What the box shows: the chosen item, or the text set while none is.
  QString Text() const { return currentIndex() < 0 ? placeholderText() : currentText(); }
};

class TButton : public QPushButton {
  Q_OBJECT
public:
  explicit TButton(QWidget *Parent);
  void SetCaption(const QString &Caption) { setText(Caption); }
  QString Caption() const { return text(); }
  TNotifyEvent OnClick;
};

// A menu item: a top-level item owns a submenu, the others are commands.
// Default marks the item bold.
class TMenuItem : public QObject {
  Q_OBJECT
public:
  TMenuItem(QObject *Parent, QAction *Action, QMenu *Submenu = nullptr);
  QAction *Action() const { return Action_; }
  QMenu *Submenu() const { return Submenu_; }
  QString Caption() const;
  bool Default() const { return Default_; }
  // Marking an item clears the mark of its siblings.
  void SetDefault(bool Default);
  bool Visible() const;
  TNotifyEvent OnClick;
  std::vector<TMenuItem *> Siblings;  // the other items of the same submenu

private:
  void ApplyDefault(bool Default);
  QAction *Action_;
  QMenu *Submenu_;
  bool Default_ = false;
};

