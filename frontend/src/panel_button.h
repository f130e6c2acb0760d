// panel_button.h - the front panel's key buttons.
//
// A CPanelButton draws the part of the front-panel picture that lies under
// it, so the window looks like the instrument and a key never changes its
// look. A CKeyButton adds the key code and turns clicks into key events: a
// click puts the key's press and release into the key ring (the ON/OFF key
// instead raises the power-key interrupt through "RPCTASK") and then lets
// the window's handler for the key run; the second click of a double click
// only puts the press and release into the key ring, for every key.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <cstdint>

namespace fe {

class FirmwarePort;

class CPanelButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CPanelButton(QWidget* pParent = nullptr);

  // The window's front-panel picture, in the window's client coordinates.
  void SetPicture(const QImage* pPicture) { mpPicture = pPicture; }

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  // Copies the picture under the item's rectangle into the item.
  virtual void DrawItem(QPainter& painter, const QRect& itemRect);

 private:
  const QImage* mpPicture = nullptr;
};

class CKeyButton : public CPanelButton {
  Q_OBJECT

 public:
  explicit CKeyButton(QWidget* pParent = nullptr);

  // Binds the button to its control id and the firmware it feeds.
  void Bind(int controlId, FirmwarePort* pPort) {
    mControlId = controlId;
    mpPort = pPort;
  }
  void SetKeyCode(std::uint8_t keyCode) { mKeyCode = keyCode; }
  std::uint8_t KeyCode() const { return mKeyCode; }
  int ControlId() const { return mControlId; }
  // While disabled (the window is exiting) clicks reach no firmware.
  void SetFeeding(bool feeding) { mFeeding = feeding; }

 signals:
  // After the key's own handling of a click: the window's handler runs.
  void KeyClicked(int controlId);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

 private:
  void OnClicked();

  std::uint8_t mKeyCode = 0;
  int mControlId = 0;
  FirmwarePort* mpPort = nullptr;
  bool mFeeding = true;
};

}  // namespace fe
