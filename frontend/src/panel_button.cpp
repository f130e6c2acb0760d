// panel_button.cpp - drawing and click handling of the key buttons.
#include "panel_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "firmware_port.h"

namespace fe {

CPanelButton::CPanelButton(QWidget* pParent) : QAbstractButton(pParent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPanelButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.save();
  DrawItem(painter, rect());
  painter.restore();
}

void CPanelButton::DrawItem(QPainter& painter, const QRect& itemRect) {
  if (mpPicture == nullptr) return;
  // The item's rectangle in the window's client coordinates is where it
  // lies on the picture; pressed, focused or not, the look is the same.
  const QPoint origin = mapTo(window(), itemRect.topLeft());
  painter.drawImage(QPoint(0, 0), *mpPicture, QRect(origin, itemRect.size()));
}

CKeyButton::CKeyButton(QWidget* pParent) : CPanelButton(pParent) {
  connect(this, &QAbstractButton::clicked, this, &CKeyButton::OnClicked);
}

void CKeyButton::OnClicked() {
  if (mpPort != nullptr && mFeeding) {
    if (mKeyCode != 0) {
      mpPort->PutKey(mKeyCode);
    } else {
      mpPort->PressOnOff();
    }
  }
  emit KeyClicked(mControlId);
}

void CKeyButton::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  // The second click of a quick pair is a double click: the key events
  // only, and no window handler.
  if (pEvent->button() != Qt::LeftButton) {
    pEvent->ignore();
    return;
  }
  pEvent->accept();
  if (mpPort != nullptr && mFeeding) mpPort->PutKey(mKeyCode);
}

}  // namespace fe
