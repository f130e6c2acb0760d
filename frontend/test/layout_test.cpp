// layout_test.cpp - the window variants' geometry: the choice by screen
// height, dialog units in pixels, the picture bands around the LCD, and the
// key areas on the pictures.
#include <QTest>
#include <set>

#include "dialog_units.h"
#include "panel_art.h"
#include "panel_tables.h"

using fe::PanelVariant;

// Qt Test calls each function ending in _data first and then runs its partner once per row. No
// window is built: the tests compare the geometry functions and tables with each other and with
// fixed numbers, so a change to a table can fail here without a dialog being shown.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void variantChoice_data();
  void variantChoice();
  void dialogUnits_data();
  void dialogUnits();
  void bandsAndLcdCoverThePicture_data();
  void bandsAndLcdCoverThePicture();
  void keyAreasLieOnThePictureApartFromEachOther_data();
  void keyAreasLieOnThePictureApartFromEachOther();
  void keyCodesAreThoseOfTheKeys();
  void picturesHaveTheirSizes();
};

void LayoutTest::variantChoice_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("large");
  // 720 and 721 are the two sides of the limit; the other two rows lie well away from it.
  QTest::newRow("720 pixels: small") << 720 << false;
  QTest::newRow("721 pixels: large") << 721 << true;
  QTest::newRow("600 pixels: small") << 600 << false;
  QTest::newRow("1080 pixels: large") << 1080 << true;
}

void LayoutTest::variantChoice() {
  QFETCH(int, height);
  QFETCH(bool, large);
  QCOMPARE(fe::ChooseVariant(height) == PanelVariant::Large, large);
}

void LayoutTest::dialogUnits_data() {
  QTest::addColumn<int>("du");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  // 6 x 13 base units: x = du x 6 / 4, y = du x 13 / 8, halves rounded up.
  QTest::newRow("0") << 0 << 0 << 0;
  // 53 x 6 / 4 = 79.5 goes up to 80, while 53 x 13 / 8 = 86.125 goes down to 86.
  QTest::newRow("53: a half") << 53 << 80 << 86;
  // 243 x 13 / 8 = 394.875 must give 395, which an integer division that cuts off would miss.
  QTest::newRow("243") << 243 << 365 << 395;
  QTest::newRow("540") << 540 << 810 << 878;
  QTest::newRow("455") << 455 << 683 << 739;
  QTest::newRow("365") << 365 << 548 << 593;
}

void LayoutTest::dialogUnits() {
  QFETCH(int, du);
  QFETCH(int, x);
  QFETCH(int, y);
  QCOMPARE(fe::DuToPixelsX(du), x);
  QCOMPARE(fe::DuToPixelsY(du), y);
  // A rectangle from the origin ends where its far corner maps.
  QCOMPARE(fe::DuToPixels(fe::DuRect{0, 0, du, du}), QRect(0, 0, x, y));
}

void LayoutTest::bandsAndLcdCoverThePicture_data() {
  QTest::addColumn<PanelVariant>("variant");
  QTest::addColumn<QRect>("hole");
  // A QRect made from two points includes both corners, so the width is 382 - 99 + 1 = 284 and the
  // height 363 - 154 + 1 = 210. The small variant's hole has the same size at another place.
  QTest::newRow("large") << PanelVariant::Large << QRect(QPoint(99, 154), QPoint(382, 363));
  QTest::newRow("small") << PanelVariant::Small << QRect(QPoint(104, 55), QPoint(387, 264));
}

void LayoutTest::bandsAndLcdCoverThePicture() {
  QFETCH(PanelVariant, variant);
  QFETCH(QRect, hole);
  const fe::VariantDef& def = fe::Variant(variant);
  const QRect picture(QPoint(0, 0), def.pictureSize);
  const QRect lcd = fe::LcdRect(def);
  // The window holds the picture; the LCD image lies on it.
  QVERIFY(QRect(QPoint(0, 0), fe::DuToPixels(def.dialogCx, def.dialogCy)).contains(picture));
  QVERIFY(picture.contains(lcd));
  // The LCD may be larger than the hole and then covers the inner edges of the bands, so no gap
  // shows between them.
  QVERIFY(lcd.contains(hole));
  // The four bands and the hole tile the picture without overlapping.
  const auto bands = fe::PictureBands(def);
  // The sum starts with the hole, 284 x 210 = 59640. With each band inside the picture and clear
  // of the hole, a gap makes the total too small and an overlap of two bands makes it too large.
  int area = hole.width() * hole.height();
  for (const QRect& band : bands) {
    QVERIFY(picture.contains(band));
    QVERIFY(!band.intersects(hole));
    area += band.width() * band.height();
  }
  QCOMPARE(area, def.pictureSize.width() * def.pictureSize.height());
}

void LayoutTest::keyAreasLieOnThePictureApartFromEachOther_data() {
  QTest::addColumn<PanelVariant>("variant");
  QTest::newRow("large") << PanelVariant::Large;
  QTest::newRow("small") << PanelVariant::Small;
}

void LayoutTest::keyAreasLieOnThePictureApartFromEachOther() {
  QFETCH(PanelVariant, variant);
  const fe::VariantDef& def = fe::Variant(variant);
  const QRect picture(QPoint(0, 0), def.pictureSize);
  const auto keys = fe::KeyTable();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const QRect area = fe::AreaOf(keys[i], variant);
    QVERIFY2(picture.contains(area), keys[i].templateText);
    QVERIFY2(!area.intersects(fe::LcdRect(def)), keys[i].templateText);
    // Starting at i + 1 tests each pair once and keeps a key from being compared with itself.
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      QVERIFY2(!area.intersects(fe::AreaOf(keys[j], variant)), keys[i].templateText);
    }
  }
  // The soft keys sit under the screen, in the order of its five soft-key
  // fields (x 0-60, 64-125, 129-190, 194-255, 259-319).
  const int fields[] = {30, 94, 159, 224, 289};
  // Counts the soft keys found and also picks the field for the next one, so the key table must
  // hold them from left to right. The numbers above are the fields' middles, such as (64 + 125) /
  // 2 = 94.
  int soft = 0;
  for (const fe::KeyDef& key : keys) {
    if (key.keyCode < 24 || key.keyCode > 28) continue;
    const QRect area = fe::AreaOf(key, variant);
    // bottom() is the last row inside the rectangle, so a key may begin in the row directly below
    // the LCD.
    QVERIFY(area.top() > fe::LcdRect(def).bottom());
    // Adding the LCD's origin turns a screen column into a picture column. Neighbouring middles
    // are 64 or 65 apart, so a key within 16 of its own can't pass for the next one's.
    QVERIFY(std::abs(area.center().x() - (def.lcdOrigin.x() + fields[soft])) < 16);
    ++soft;
  }
  // Without this count the loop would also pass if the table held no soft keys.
  QCOMPARE(soft, 5);
}

void LayoutTest::keyCodesAreThoseOfTheKeys() {
  std::set<int> ids;
  std::set<int> codes;
  for (const fe::KeyDef& key : fe::KeyTable()) {
    ids.insert(key.controlId);
    codes.insert(key.keyCode);
  }
  // A set drops duplicates, so a control id or key code used twice leaves it short of kNrOfKeys.
  QCOMPARE(static_cast<int>(ids.size()), fe::kNrOfKeys);
  QCOMPARE(static_cast<int>(codes.size()), fe::kNrOfKeys);
  // KEY_ONOFF 0 to KEY_F5 28, KEY_SIGN 45, KEY_DOT 46, KEY_0 to KEY_9 48 to 57.
  std::set<int> expected;
  for (int code = 0; code <= 28; ++code) expected.insert(code);
  for (int code : {45, 46}) expected.insert(code);
  for (int code = 48; code <= 57; ++code) expected.insert(code);
  // Equal sets mean that no code is missing and none is extra. The expected set has 29 + 2 + 10 =
  // 41 codes, so kNrOfKeys must be 41 as well.
  QVERIFY(codes == expected);
}

void LayoutTest::picturesHaveTheirSizes() {
  QCOMPARE(fe::DrawFrontPanelPicture(PanelVariant::Large).size(), QSize(510, 737));
  QCOMPARE(fe::DrawFrontPanelPicture(PanelVariant::Small).size(), QSize(511, 590));
  // The info dialogs test expects this size and the signal info size on the dialogs' labels, so a
  // new picture size changes both tests.
  QCOMPARE(fe::DrawAboutPicture().size(), QSize(216, 284));
  const QImage signalInfo = fe::DrawSignalInfoPicture();
  QCOMPARE(signalInfo.size(), QSize(300, 249));
  // colorCount() is the length of the colour table and is 0 for an image without one, so the
  // picture has to stay an indexed image with 16 entries.
  QCOMPARE(signalInfo.colorCount(), 16);
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
