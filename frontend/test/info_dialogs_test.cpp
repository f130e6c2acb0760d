// info_dialogs_test.cpp - the info dialog with the language files, the rich
// text they are written in, and the signal-info and About dialogs.
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <filesystem>
#include <fstream>

#include "info_dlg.h"
#include "rtf_reader.h"
#include "test_root.h"

namespace {

// Binary mode keeps a "\n" in the text as one byte on every platform. The stream is a temporary,
// so the file is flushed and closed when the statement ends, before a dialog built afterwards
// reads it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The character format at the first occurrence of `text`.
QTextCharFormat FormatAt(QTextDocument& document, const QString& text) {
  // The character format of a cursor is that of the character before it, so the cursor goes one
  // past the start of the match. In "plain bold", "bold" starts at 6: position 7 reads the "b",
  // while 6 would read the space. The search ignores case, and the text must occur in the
  // document.
  QTextCursor found = document.find(text);
  QTextCursor at(&document);
  at.setPosition(found.selectionStart() + 1);
  return at.charFormat();
}

}  // namespace

// The language file tests fill the flash folder of mRoot first and build the dialog after that,
// since they never ask a dialog to read again. The two RTF tests call the reader directly on a
// bare document, so a failure there points to the reader and not to the dialog.
class InfoDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function. An English.lng left by one test would otherwise
  // be selected in the test that expects none. One test also removes the whole root, and the next
  // writes into the flash folder without creating it, so the folder has to exist again after this
  // call.
  void init() { mRoot.Clear(); }

  void showsTheShippedEnglishFile();
  void listsEveryLanguageAndSelectsEnglish();
  void withoutLanguageFilesTheTextIsEmpty();
  void textThatIsNotRtfIsShownAsItStands();
  void rtfCharacterFormats();
  void rtfParagraphsEscapesAndSkippedGroups();
  void signalInfoAndAboutShowTheirPictures();

 private:
  fe_test::TestRoot mRoot{"info"};
};

void InfoDialogsTest::showsTheShippedEnglishFile() {
  // copy_file throws when the target exists, so this relies on the folder having been cleared. The
  // checks below quote wording and colour of the shipped file and must change along with it.
  std::filesystem::copy_file(std::filesystem::path(KVX_SHIPPED_FLASH_DIR) / "English.lng",
                             mRoot.Flash() / "English.lng");
  fe::CInfoDlg dialog;
  QCOMPARE(dialog.SelectedLanguage(), QString("English"));
  QVERIFY(dialog.TextControl()->isReadOnly());
  const QString text = dialog.Text();
  QVERIFY(text.startsWith("KVX sim \u2013 the KVX3 Spectrum Analyzer on your desktop"));
  QVERIFY(text.contains("Click the ON/OFF key"));
  QVERIFY(!text.contains("\\par"));
  QVERIFY(!text.contains("Courier"));  // the font table is not text
  QTextDocument& document = *dialog.TextControl()->document();
  QVERIFY(document.blockCount() > 10);
  QCOMPARE(FormatAt(document, "Switching on").fontWeight(), int(QFont::Bold));
  QCOMPARE(FormatAt(document, "Switching on").foreground().color(), QColor(31, 78, 140));
  QCOMPARE(FormatAt(document, "The simulated instrument").fontWeight(), int(QFont::Normal));
}

void InfoDialogsTest::listsEveryLanguageAndSelectsEnglish() {
  WriteFile(mRoot.Flash() / "English.lng", "{\\rtf1 Hello}");
  WriteFile(mRoot.Flash() / "Deutsch.lng", "{\\rtf1 Hallo}");
  WriteFile(mRoot.Flash() / "notes.txt", "not a language");
  fe::CInfoDlg dialog;
  // Deutsch.lng was written second but is listed first, and notes.txt is left out. English is
  // selected although it isn't the first entry.
  QCOMPARE(dialog.Languages(), (QStringList{"Deutsch", "English"}));
  QCOMPARE(dialog.SelectedLanguage(), QString("English"));
  QCOMPARE(dialog.Text(), QString("Hello"));
}

void InfoDialogsTest::withoutLanguageFilesTheTextIsEmpty() {
  WriteFile(mRoot.Flash() / "Deutsch.lng", "{\\rtf1 Hallo}");
  fe::CInfoDlg dialog;
  QCOMPARE(dialog.Languages(), QStringList{"Deutsch"});
  QVERIFY(dialog.SelectedLanguage().isEmpty());  // no English: nothing selected
  QVERIFY(dialog.Text().isEmpty());
  // The second dialog meets a missing folder, not just an empty one, and must still come up with
  // an empty list.
  std::filesystem::remove_all(mRoot.Path());
  fe::CInfoDlg noFolder;
  QVERIFY(noFolder.Languages().isEmpty());
  QVERIFY(noFolder.Text().isEmpty());
}

void InfoDialogsTest::textThatIsNotRtfIsShownAsItStands() {
  // Both the extension and the name are matched without regard to case, while the selection keeps
  // the spelling of the file name. With no RTF header, braces and the line break stay in the text.
  WriteFile(mRoot.Flash() / "english.LNG", "Plain words {and braces}\nsecond line");
  fe::CInfoDlg dialog;
  QCOMPARE(dialog.SelectedLanguage(), QString("english"));
  QCOMPARE(dialog.Text(), QString("Plain words {and braces}\nsecond line"));
}

void InfoDialogsTest::rtfCharacterFormats() {
  QTextDocument document;
  QVERIFY(fe::ReadRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                      "plain {\\b bold} {\\i italic\\i0  upright} \\ul under\\ulnone  {\\fs40 big} "
                      "\\cf1 red\\cf0  back}",
                      document));
  QCOMPARE(document.toPlainText(), QString("plain bold italic upright under big red back"));
  QCOMPARE(FormatAt(document, "plain").fontWeight(), int(QFont::Normal));
  QCOMPARE(FormatAt(document, "bold").fontWeight(), int(QFont::Bold));
  QVERIFY(FormatAt(document, "italic").fontItalic());
  QVERIFY(!FormatAt(document, "upright").fontItalic());
  QVERIFY(FormatAt(document, "under").fontUnderline());
  // \fs counts half points, so 40 gives 20 points. "back" lies outside that group and has the RTF
  // default of 24 half points, 12 points.
  QCOMPARE(FormatAt(document, "big").fontPointSize(), 20.0);
  QCOMPARE(FormatAt(document, "back").fontPointSize(), 12.0);
  QCOMPARE(FormatAt(document, "red").foreground().color(), QColor(255, 0, 0));
}

void InfoDialogsTest::rtfParagraphsEscapesAndSkippedGroups() {
  QTextDocument document;
  QVERIFY(fe::ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator someone;}{\\info{\\title t}}"
                      "\\pard\\qc Caf\\'e9 \\{x\\} a\\\\b\\par"
                      "\\pard\\li720 \\bullet\\tab \\u8364?uro\\line next\\par end}",
                      document));
  // Two \par separate three blocks. \line stays inside its block as U+2028, so it doesn't count.
  QCOMPARE(document.blockCount(), 3);
  QCOMPARE(document.findBlockByNumber(0).text(), QString("Caf\u00e9 {x} a\\b"));
  QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
  QCOMPARE(document.findBlockByNumber(1).text(), QString("\u2022\t\u20acuro\u2028next"));
  // \li is in twips, 1440 to the inch: 720 is half an inch, 48 pixels at 96 per inch.
  QCOMPARE(document.findBlockByNumber(1).blockFormat().leftMargin(), 48.0);
  QCOMPARE(document.findBlockByNumber(2).text(), QString("end"));
}

void InfoDialogsTest::signalInfoAndAboutShowTheirPictures() {
  fe::CSignalInfoDlg signalInfo;
  QCOMPARE(signalInfo.windowTitle(), QString("Signal info"));
  const QList<QLabel*> pictures = signalInfo.findChildren<QLabel*>();
  QCOMPARE(pictures.size(), 1);
  QCOMPARE(pictures[0]->pixmap().size(), QSize(300, 249));

  fe::CAboutDlg about;
  QCOMPARE(about.windowTitle(), QString("About"));
  QStringList texts;
  QSize picture;
  for (QLabel* pLabel : about.findChildren<QLabel*>()) {
    // Picture and texts are on separate labels, and findChildren returns them all, so each label
    // is sorted by what it holds. The order of the labels doesn't matter.
    if (!pLabel->pixmap().isNull()) picture = pLabel->pixmap().size();
    if (!pLabel->text().isEmpty()) texts << pLabel->text();
  }
  QCOMPARE(picture, QSize(216, 284));
  QVERIFY(texts.contains("KVX sim simulation of the  KVX3 Spectrum Analyzer"));
  QVERIFY(texts.contains("Version: 1.2"));
}

QTEST_MAIN(InfoDialogsTest)
#include "info_dialogs_test.moc"
