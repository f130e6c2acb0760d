// info_dlg.h - the three small modal dialogs of the front end: the info
// dialog with the user guide of a language file, the signal-info dialog
// with a picture of the simulated signal, and the About box.
#pragma once

#include <QDialog>
#include <QStringList>
#include <filesystem>
#include <map>

class QComboBox;
class QPushButton;
class QTextEdit;

namespace fe {

// Template 103, "Info": the rich text of "<language>.lng" from the folder
// FLASH of the data root, English by default.
class CInfoDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CInfoDlg(QWidget* pParent = nullptr);

  // The languages found (the hidden, sorted language list) and the one
  // selected ("" when none).
  QStringList Languages() const;
  QString SelectedLanguage() const;
  QString Text() const;
  QTextEdit* TextControl() const { return mpText; }

  // The folder searched for language files.
  static std::filesystem::path LanguageFolder();

 private:
  void ListLanguages();
  void LoadLanguage();

  QTextEdit* mpText = nullptr;
  QComboBox* mpLanguages = nullptr;
  QPushButton* mpSignalInfo = nullptr;
  std::map<QString, QString> mFiles;  // language name -> file found
};

// Template 212, "Signal info": picture 211.
class CSignalInfoDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSignalInfoDlg(QWidget* pParent = nullptr);
};

// Template 200, "About": title, version and picture 201.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* pParent = nullptr);
};

}  // namespace fe
