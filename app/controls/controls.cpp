#include "app/controls/controls.h"

#include <QAction>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <algorithm>

QFont MakeFont(const TFontSpec &Spec) {
  QFont font(Spec.Family);
  font.setPixelSize(Spec.Height);
  font.setBold(Spec.Bold);
  return font;
}

void InstallFontSubstitutes() {
  // None of the designed families exists on a Linux desktop. Each is mapped to
  // a face of similar shape and width that has the Czech letters.
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Arial Black", "DejaVu Sans");
  QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
  QFont::insertSubstitution("Small Fonts", "DejaVu Sans");
  // The scale numerals ask for this (misspelt) name.
  QFont::insertSubstitution("Arial Narow CE", "Liberation Sans");
}

// ---------------------------------------------------------------- TPanel

TPanel::TPanel(QWidget *Parent) : QWidget(Parent) {}

void TPanel::SetCaption(const QString &Caption) {
  if (Caption == Caption_)
    return;
  Caption_ = Caption;
  update();
}

namespace {
// Frames Rect Width times with 1-pixel lines, light on the top and left,
// dark on the bottom and right, shrinking the rectangle each time.
void Frame3D(QPainter &Painter, QRect &Rect, QColor TopLeft, QColor BottomRight, int Width) {
  for (int i = 0; i < Width; ++i) {
    Painter.setPen(TopLeft);
    Painter.drawLine(Rect.left(), Rect.bottom(), Rect.left(), Rect.top());
    Painter.drawLine(Rect.left(), Rect.top(), Rect.right(), Rect.top());
    Painter.setPen(BottomRight);
    Painter.drawLine(Rect.right(), Rect.top(), Rect.right(), Rect.bottom());
    Painter.drawLine(Rect.right(), Rect.bottom(), Rect.left(), Rect.bottom());
    Rect.adjust(1, 1, -1, -1);
  }
}

void Bevel(QPainter &Painter, QRect &Rect, TBevelCut Cut, int Width) {
  if (Cut == TBevelCut::None)
    return;
  const QColor highlight(255, 255, 255), shadow(128, 128, 128);
  if (Cut == TBevelCut::Raised)
    Frame3D(Painter, Rect, highlight, shadow, Width);
  else
    Frame3D(Painter, Rect, shadow, highlight, Width);
}

// Where the glyphs of Caption land when drawn into Area with Flags. The line
// is placed as QPainter::drawText places it: its whole advance, blanks at
// either end included, is centred or starts at the left edge, and the line's
// height is centred vertically. Blanks have no ink of their own; leading ones
// push the glyphs along.
QRectF CaptionInk(const QFont &Font, const QRect &Area, int Flags, const QString &Caption) {
  const QString glyphs = Caption.trimmed();
  if (glyphs.isEmpty())
    return {};
  const QFontMetricsF metrics(Font);
  const qreal lineWidth = metrics.horizontalAdvance(Caption);
  const qreal left =
      Area.left() + ((Flags & Qt::AlignHCenter) ? (Area.width() - lineWidth) / 2 : 0);
  const qreal baseline = Area.top() + (Area.height() - metrics.height()) / 2 + metrics.ascent();
  const qreal leadingBlanks = metrics.horizontalAdvance(Caption.left(Caption.indexOf(glyphs)));
  return metrics.tightBoundingRect(glyphs).translated(left + leadingBlanks, baseline);
}

// Glyphs are drawn at whole pixels, up to half a pixel from where the line's
// arithmetic puts them; ink that ends less than that past the area is drawn
// inside it.
constexpr qreal HintingSlack = 0.5;

bool Fits(const QRectF &Ink, const QRect &Area) {
  const QRectF room =
      QRectF(Area).adjusted(-HintingSlack, -HintingSlack, HintingSlack, HintingSlack);
  return room.contains(Ink);
}

// The largest pixel size of Designed, at most its own, at which Caption fits
// into Area. The ink grows about in step with the size, so the search starts
// just above the size the designed ink scales down to; hinting rounds each
// glyph's advance, which the two sizes of headroom cover.
QFont FittedFont(const QFont &Designed, const QRect &Area, int Flags, const QString &Caption) {
  const QRectF ink = CaptionInk(Designed, Area, Flags, Caption);
  if (ink.isEmpty() || Fits(ink, Area))
    return Designed;
  const int designedSize = QFontInfo(Designed).pixelSize();
  const qreal scale = std::min(Area.width() / ink.width(), Area.height() / ink.height());
  constexpr int Headroom = 2;
  QFont font = Designed;
  for (int size = std::min(designedSize - 1, static_cast<int>(designedSize * scale) + Headroom);
       size > 1; --size) {
    font.setPixelSize(size);
    if (Fits(CaptionInk(font, Area, Flags, Caption), Area))
      break;
  }
  return font;
}
}  // namespace

QRect TPanel::CaptionArea() const {
  const int frame = (BorderSingle ? 1 : 0) + (BevelOuter != TBevelCut::None ? BevelWidth : 0) +
                    (BevelInner != TBevelCut::None ? BevelWidth : 0);
  return rect().adjusted(frame, frame, -frame, -frame);
}

int TPanel::CaptionFlags() const {
  return Qt::AlignVCenter | Qt::TextSingleLine |
         (Alignment == TAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft);
}

QFont TPanel::CaptionFont() const {
  const QRect area = CaptionArea();
  const int flags = CaptionFlags();
  const QFont designed = font();
  if (!Fitted_ || Fitted_->Caption != Caption_ || Fitted_->Designed != designed ||
      Fitted_->Area != area || Fitted_->Flags != flags)
    Fitted_ = FittedCaption{Caption_, designed, area, flags,
                            FittedFont(designed, area, flags, Caption_)};
  return Fitted_->Font;
}

void TPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  QRect rect = this->rect();
  if (BorderSingle)
    Frame3D(painter, rect, QColor(0, 0, 0), QColor(0, 0, 0), 1);
  painter.fillRect(rect, QColor::fromRgb(Color));
  Bevel(painter, rect, BevelOuter, BevelWidth);
  Bevel(painter, rect, BevelInner, BevelWidth);
  Q_ASSERT(rect == CaptionArea());
  // A caption too large for the panel is drawn smaller rather than cut: a
  // read-out missing its first digit shows a wrong value.
  painter.setFont(CaptionFont());
  painter.setPen(QColor::fromRgb(FontColor));
  // Blanks in captions place the words, so they are drawn as they are.
  painter.drawText(rect, CaptionFlags(), Caption_);
}

// ---------------------------------------------------------------- TImage

TImage::TImage(QWidget *Parent) : QWidget(Parent) {}

TCanvas &TImage::Canvas() {
  if (!Canvas_) {
    Bitmap_ = std::make_unique<QImage>(size(), QImage::Format_RGB32);
    Bitmap_->fill(Qt::white);
    Canvas_ = std::make_unique<TCanvas>(*Bitmap_);
    Canvas_->OnChanged = [this] { update(); };
  }
  return *Canvas_;
}

void TImage::paintEvent(QPaintEvent *) {
  if (!Bitmap_)
    return;
  QPainter painter(this);
  painter.drawImage(0, 0, *Bitmap_);
}

// ---------------------------------------------------------------- TTrackBar

TTrackBar::TTrackBar(QWidget *Parent) : QSlider(Qt::Horizontal, Parent) {
  setTickPosition(QSlider::TicksAbove);
  setPageStep(2);
  setSingleStep(1);
  // Every value change, by the user or by code, reports a change; a user's
  // action that leaves the value as it was reports one too.
  connect(this, &QSlider::valueChanged, this, [this] { FireChange(); });
  connect(this, &QSlider::sliderReleased, this, [this] { FireChange(); });
  connect(this, &QSlider::actionTriggered, this, [this](int) {
    if (sliderPosition() == value())
      QMetaObject::invokeMethod(this, [this] {
        if (!isSliderDown()) FireChange();
      }, Qt::QueuedConnection);
  });
}

void TTrackBar::SetPosition(int Position) {
  // setValue limits the position to the range and signals only a real change.
  setValue(Position);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget *Parent) : QLineEdit(Parent) {}

void TEdit::SetColors(QRgb Background, QRgb FontColor) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, QColor::fromRgb(Background));
  palette.setColor(QPalette::Text, QColor::fromRgb(FontColor));
  setPalette(palette);
}

TComboBox::TComboBox(QWidget *Parent) : QComboBox(Parent) {
  // White like the edit boxes beside it, its text drawn as any other.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Button, palette.color(QPalette::Base));
  palette.setColor(QPalette::PlaceholderText, palette.color(QPalette::Text));
  setPalette(palette);
}

void TComboBox::SetText(const QString &Text) {
  setPlaceholderText(Text);
  setCurrentIndex(-1);
}

TButton::TButton(QWidget *Parent) : QPushButton(Parent) {
  connect(this, &QPushButton::clicked, this, [this] { if (OnClick) OnClick(); });
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(QObject *Parent, QAction *Action, QMenu *Submenu)
    : QObject(Parent), Action_(Action), Submenu_(Submenu) {
  if (!Submenu_)
    connect(Action_, &QAction::triggered, this, [this] { if (OnClick) OnClick(); });
}

QString TMenuItem::Caption() const { return Action_->text(); }

bool TMenuItem::Visible() const { return Action_->isVisible(); }

void TMenuItem::ApplyDefault(bool Default) {
  Default_ = Default;
  QFont font = Action_->font();
  font.setBold(Default);
  Action_->setFont(font);
}

void TMenuItem::SetDefault(bool Default) {
  if (Default)
    for (TMenuItem *sibling : Siblings)
      sibling->ApplyDefault(false);
  ApplyDefault(Default);
}

