/*
 * Shows a widget without size anew for each message, hiding it first so it appears again.
 */
#include "app/accessibility/spoken_notice.h"

SpokenNotice::SpokenNotice(QWidget *Panel) : QWidget(Panel) {
  setGeometry(0, 0, 0, 0);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void SpokenNotice::Say(const QString &Text) {
  hide();
  setAccessibleName(Text);
  show();
}
