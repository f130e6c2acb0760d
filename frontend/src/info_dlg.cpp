// info_dlg.cpp - the info, signal-info and About dialogs.
#include "info_dlg.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <system_error>

#include "dialog_units.h"
#include "host_paths.h"
#include "panel_art.h"
#include "rtf_reader.h"

namespace fe {
namespace {

// A language file is ours and small; a larger one is read only this far.
constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;

// The templates' push buttons are 50 x 14 dialog units.
constexpr int kButtonCx = 50;
constexpr int kButtonCy = 14;

// The dialog is the button's Qt parent, so it owns and deletes it. There is no layout manager: the
// area is given in dialog units and fixed here in pixels. The default button is the one that Enter
// presses.
QPushButton* AddButton(QDialog* pDialog, const char* text, DuRect area, bool isDefault) {
  auto* pButton = new QPushButton(QString::fromUtf8(text), pDialog);
  pButton->setGeometry(DuToPixels(area));
  pButton->setDefault(isDefault);
  return pButton;
}


}  // namespace

// ---------------------------------------------------------------------------
// Info

CInfoDlg::CInfoDlg(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(QStringLiteral("Info"));
  setFont(TemplateFont());
  setFixedSize(DuToPixels(526, 364));
  mpText = new QTextEdit(this);
  mpText->setGeometry(DuToPixels(DuRect{10, 10, 506, 319}));
  mpText->setReadOnly(true);
  mpLanguages = new QComboBox(this);
  mpLanguages->setGeometry(DuToPixels(DuRect{10, 342, 65, 14}));
  // The list stays hidden but still holds the selection, which LoadLanguage and SelectedLanguage
  // read back from it.
  mpLanguages->setVisible(false);
  mpSignalInfo = AddButton(this, "Signal info", {245, 341, kButtonCx, kButtonCy}, false);
  mpSignalInfo->setVisible(false);
  QPushButton* pOk = AddButton(this, "OK", {465, 341, kButtonCx, kButtonCy}, true);
  // The result 1 is QDialog::Accepted, while closing with Escape gives 0.
  connect(pOk, &QPushButton::clicked, this, [this] { done(1); });
  connect(mpSignalInfo, &QPushButton::clicked, this, [this] {
    // The dialog lives on the stack and exec runs its own event loop, so it is gone before this
    // handler returns.
    CSignalInfoDlg info(this);
    info.exec();
  });
  connect(mpLanguages, &QComboBox::currentIndexChanged, this, [this] { LoadLanguage(); });
  // This comes last because it fills mpLanguages and writes into mpText, so both must exist by
  // now.
  ListLanguages();
}

std::filesystem::path CInfoDlg::LanguageFolder() { return HOST_DataRoot() / "FLASH"; }

// Fills the list and mFiles from the folder, selects English and loads it. With the error code, a
// folder that cannot be opened gives an empty range instead of an exception, so the dialog still
// opens, with no language selected and no text.
void CInfoDlg::ListLanguages() {
  QStringList names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(LanguageFolder(), error)) {
    const std::string file = entry.path().filename().string();
    // The last dot counts: "My.Guide.lng" is listed as "My.Guide", and a name without a dot is
    // passed over.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos) continue;
    if (QString::fromStdString(file.substr(dot)).compare(".lng", Qt::CaseInsensitive) != 0) continue;
    if (!entry.is_regular_file(error)) continue;
    names << QString::fromStdString(file.substr(0, dot));
    mFiles[names.back()] = QString::fromStdString(entry.path().string());
  }
  // The list is sorted, as the template's drop-down list is.
  names.sort(Qt::CaseInsensitive);
  // Adding items to an empty combo box selects the first one and signals it. Blocked, that signal
  // cannot load a language that is about to be replaced; the single load is the explicit call at
  // the end.
  const QSignalBlocker blocker(mpLanguages);
  mpLanguages->addItems(names);
  const auto english = std::find_if(names.begin(), names.end(), [](const QString& name) {
    return name.compare("English", Qt::CaseInsensitive) == 0;
  });
  // The position in names serves as the combo box index because names was sorted before it was
  // added. With "Deutsch" and "English" the index is 1; without English it is -1, and LoadLanguage
  // then returns at once.
  mpLanguages->setCurrentIndex(english == names.end() ? -1 : static_cast<int>(english - names.begin()));
  LoadLanguage();
}

// Runs once from ListLanguages and again on each later change of the selection. The combo box text
// is the key into mFiles, so the names in both must stay identical.
void CInfoDlg::LoadLanguage() {
  if (mpLanguages->currentIndex() < 0) return;
  // The file found for the name (the host's names are case-sensitive, the
  // extension was matched without regard to case).
  const auto found = mFiles.find(mpLanguages->currentText());
  // A name without an entry in mFiles falls back to the plain path, the name plus a lower-case
  // ".lng" in the language folder.
  QFile file(found != mFiles.end() ? found->second
                                   : QString::fromStdString((LanguageFolder() / (mpLanguages->currentText().toStdString() + ".lng")).string()));
  if (!file.open(QIODevice::ReadOnly)) return;  // the text stays as it was
  const QByteArray text = file.read(kMaxLanguageFileBytes);
  ReadRtf(text, *mpText->document());
  // Puts the cursor at the top, so that the guide is shown from its beginning whatever position
  // the previous text was left at.
  mpText->moveCursor(QTextCursor::Start);
}

QStringList CInfoDlg::Languages() const {
  QStringList names;
  for (int i = 0; i < mpLanguages->count(); ++i) names << mpLanguages->itemText(i);
  return names;
}

// The null string returned without a selection also compares equal to "".
QString CInfoDlg::SelectedLanguage() const {
  return mpLanguages->currentIndex() < 0 ? QString() : mpLanguages->currentText();
}

QString CInfoDlg::Text() const { return mpText->toPlainText(); }

// ---------------------------------------------------------------------------
// Signal info

CSignalInfoDlg::CSignalInfoDlg(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(QStringLiteral("Signal info"));
  setFont(TemplateFont());
  setFixedSize(DuToPixels(214, 185));
  auto* pPicture = new QLabel(this);
  pPicture->setGeometry(DuToPixels(DuRect{7, 7, 200, 153}));
  pPicture->setPixmap(QPixmap::fromImage(DrawSignalInfoPicture()));
  // The picture keeps its own pixel size and is anchored at the top left; whatever exceeds the
  // label is cut off at the right and bottom.
  pPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPushButton* pOk = AddButton(this, "OK", {82, 166, kButtonCx, kButtonCy}, true);
  connect(pOk, &QPushButton::clicked, this, [this] { done(1); });
}

// ---------------------------------------------------------------------------
// About

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(QStringLiteral("About"));
  setFont(TemplateFont());
  setFixedSize(DuToPixels(249, 282));
  auto* pTitle = new QLabel(QStringLiteral("KVX sim simulation of the  KVX3 Spectrum Analyzer"), this);
  pTitle->setGeometry(DuToPixels(DuRect{34, 10, 200, 8}));
  auto* pVersion = new QLabel(QStringLiteral("Version: 1.2"), this);
  pVersion->setGeometry(DuToPixels(DuRect{34, 20, 119, 8}));
  auto* pPicture = new QLabel(this);
  const QImage picture = DrawAboutPicture();
  // Only the position comes from dialog units, hence the zero width and height. The size is the
  // picture's own in pixels, so it is neither scaled nor cropped.
  pPicture->setGeometry(QRect(DuToPixels(DuRect{20, 100, 0, 0}).topLeft(), picture.size()));
  pPicture->setPixmap(QPixmap::fromImage(picture));
  QPushButton* pClose = AddButton(this, "Close", {179, 233, kButtonCx, kButtonCy}, true);
  connect(pClose, &QPushButton::clicked, this, [this] { done(1); });
}

}  // namespace fe
