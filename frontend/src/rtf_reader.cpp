// rtf_reader.cpp - a reader of the RTF subset of the language files.
#include "rtf_reader.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace fe {
namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table; other bytes equal their Unicode value. Byte 0x93 takes entry
// 19, the left double quote U+201C, while 0xE4 stays U+00E4.
QChar FromCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return QChar(kCp1252High[byte - 0x80]);
  return QChar(byte);
}

// The state a group carries.
struct GroupState {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // \fs: 12 points
  int colour = 0;       // \cf: 0 is the default colour
  // Groups opened inside inherit it, so a whole nested destination stays silent until its own
  // closing brace.
  bool skip = false;    // inside a destination that is not text
  bool colourTable = false;
  int unicodeSkip = 1;  // \uc
};

// Twips (1/20 point) to pixels at 96 dpi.
qreal TwipsToPixels(int twips) { return twips / 15.0; }

// A reader in one pass over the bytes. Braces push and pop the character state, control words
// change that state or the paragraph format, and text collects in mRun until Flush writes it at
// the cursor. An object serves one Read, since the position and the colours are not reset.
class RtfReader {
 public:
  RtfReader(const QByteArray& text, QTextDocument& document)
      : mText(text), mCursor(&document) {}

  void Read() {
    mCursor.movePosition(QTextCursor::Start);
    std::size_t skipChars = 0;  // characters after \uN stand-ins to drop
    while (mPos < mText.size()) {
      const char c = mText[mPos];
      if (c == '{') {
        ++mPos;
        // The new group starts with a copy of the outer state, and popping brings the outer one
        // back: in "{\b x} y" only x is bold.
        mStack.push_back(State());
      } else if (c == '}') {
        ++mPos;
        // The bottom state is kept even when there are too many closing braces, because State()
        // needs a non-empty stack.
        if (mStack.size() > 1) mStack.pop_back();
      } else if (c == '\\') {
        ReadControl(skipChars);
      } else if (c == '\r' || c == '\n') {
        // Line breaks in the file are only layout; paragraphs come from control words.
        ++mPos;
      } else {
        ++mPos;
        if (skipChars > 0) {
          --skipChars;
          continue;
        }
        // In the colour table the only plain character with a meaning is the semicolon that ends
        // an entry.
        if (State().colourTable) {
          if (c == ';') EndColour();
          continue;
        }
        Emit(FromCp1252(static_cast<unsigned char>(c)));
      }
    }
    // Text after the last \par is still waiting in mRun.
    Flush();
  }

 private:
  GroupState& State() { return mStack.back(); }

  void ReadControl(std::size_t& skipChars) {
    ++mPos;  // the backslash
    if (mPos >= mText.size()) return;
    const char c = mText[mPos];
    // The cast matters: isalpha is undefined for negative values, which bytes from 0x80 up can be
    // as plain char.
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++mPos;
      switch (c) {
        case '\\': case '{': case '}': Emit(QChar(c)); break;
        case '~': Emit(QChar(0x00A0)); break;
        case '-': break;
        // The flag goes with the group's state, so it ends at the group's closing brace.
        case '*': State().skip = true; break;
        case '\r': case '\n': Paragraph(); break;
        case '\'': {
          const QByteArray hex = mText.mid(mPos, 2);
          // The position moves on even when the digits are bad or cut off by the end of the text.
          // It may then pass the end, which the loops' "<" tests allow for.
          mPos += 2;
          bool ok = false;
          const int value = hex.toInt(&ok, 16);
          if (skipChars > 0) {
            --skipChars;
          } else if (ok) {
            Emit(FromCp1252(static_cast<unsigned char>(value)));
          }
          break;
        }
        default: break;
      }
      return;
    }
    std::string word;
    while (mPos < mText.size() && std::isalpha(static_cast<unsigned char>(mText[mPos]))) word += mText[mPos++];
    bool hasValue = false;
    int value = 0;
    bool negative = false;
    if (mPos < mText.size() && mText[mPos] == '-') {
      negative = true;
      ++mPos;
    }
    while (mPos < mText.size() && std::isdigit(static_cast<unsigned char>(mText[mPos]))) {
      hasValue = true;
      value = value * 10 + (mText[mPos++] - '0');
      // Capping at each digit keeps the next multiplication by ten within int, however long the
      // number is.
      if (value > 1000000) value = 1000000;
    }
    if (negative) value = -value;
    // Just one space belongs to the control word; a second one is text.
    if (mPos < mText.size() && mText[mPos] == ' ') ++mPos;  // the delimiter
    Control(word, hasValue, value, skipChars);
  }

  // The order of the branches matters: destinations come first, then the colour table takes all
  // remaining words, so formatting words have no effect in it. A word without a branch does
  // nothing.
  void Control(const std::string& word, bool hasValue, int value, std::size_t& skipChars) {
    GroupState& s = State();
    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
        word == "header" || word == "footer" || word == "headerl" || word == "headerr" ||
        word == "footerl" || word == "footerr" || word == "object") {
      s.skip = true;
    } else if (word == "colortbl") {
      s.colourTable = true;
      s.skip = true;
      mColours.clear();
      // -1 means that no component has been given for the entry yet.
      mRed = mGreen = mBlue = -1;
    } else if (s.colourTable) {
      if (word == "red") mRed = value;
      if (word == "green") mGreen = value;
      if (word == "blue") mBlue = value;
    } else if (word == "par") {
      Paragraph();
    } else if (word == "line") {
      Emit(QChar(QChar::LineSeparator));
    } else if (word == "tab") {
      Emit(QChar('\t'));
    } else if (word == "pard") {
      mBlock = QTextBlockFormat();
    } else if (word == "tx") {
      QList<QTextOption::Tab> tabs = mBlock.tabPositions();
      tabs.append(QTextOption::Tab(TwipsToPixels(value), QTextOption::LeftTab));
      mBlock.setTabPositions(tabs);
    } else if (word == "plain") {
      // \plain resets the character format only. Without keeping skip, a \plain inside a skipped
      // destination would make its text appear.
      const int unicodeSkip = s.unicodeSkip;
      const bool skip = s.skip;
      s = GroupState();
      s.unicodeSkip = unicodeSkip;
      s.skip = skip;
    } else if (word == "b") {
      s.bold = !hasValue || value != 0;
    } else if (word == "i") {
      s.italic = !hasValue || value != 0;
    } else if (word == "ul") {
      s.underline = !hasValue || value != 0;
    } else if (word == "ulnone") {
      s.underline = false;
    } else if (word == "fs") {
      if (hasValue && value > 0) s.halfPoints = value;
    } else if (word == "cf") {
      s.colour = hasValue ? value : 0;
    } else if (word == "qc") {
      mBlock.setAlignment(Qt::AlignHCenter);
    } else if (word == "ql") {
      mBlock.setAlignment(Qt::AlignLeft);
    } else if (word == "qr") {
      mBlock.setAlignment(Qt::AlignRight);
    } else if (word == "qj") {
      mBlock.setAlignment(Qt::AlignJustify);
    } else if (word == "li") {
      mBlock.setLeftMargin(TwipsToPixels(value));
    } else if (word == "fi") {
      mBlock.setTextIndent(TwipsToPixels(value));
    } else if (word == "sb") {
      mBlock.setTopMargin(TwipsToPixels(value));
    } else if (word == "sa") {
      mBlock.setBottomMargin(TwipsToPixels(value));
    } else if (word == "uc") {
      if (hasValue && value >= 0) s.unicodeSkip = value;
    } else if (word == "u") {
      Emit(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value)));
      skipChars = static_cast<std::size_t>(s.unicodeSkip);
    } else if (word == "bullet") {
      Emit(QChar(0x2022));
    } else if (word == "emdash") {
      Emit(QChar(0x2014));
    } else if (word == "endash") {
      Emit(QChar(0x2013));
    } else if (word == "lquote") {
      Emit(QChar(0x2018));
    } else if (word == "rquote") {
      Emit(QChar(0x2019));
    } else if (word == "ldblquote") {
      Emit(QChar(0x201C));
    } else if (word == "rdblquote") {
      Emit(QChar(0x201D));
    }
  }

  void EndColour() {
    // An entry without \red is stored as an invalid colour so that the indexes still match: in
    // "\colortbl;\red255\green0\blue0;" entry 0 is the default and \cf1 is red.
    mColours.push_back(mRed < 0 ? QColor() : QColor(mRed & 0xFF, mGreen & 0xFF, mBlue & 0xFF));
    mRed = mGreen = mBlue = -1;
  }

  QTextCharFormat CharFormat() const {
    const GroupState& s = mStack.back();
    QTextCharFormat format;
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.italic);
    format.setFontUnderline(s.underline);
    format.setFontPointSize(s.halfPoints / 2.0);
    // An index outside the table, or an entry without a colour, leaves the document's own text
    // colour.
    if (s.colour > 0 && s.colour < mColours.size() && mColours[s.colour].isValid()) {
      format.setForeground(mColours[s.colour]);
    }
    return format;
  }

  // Text is gathered in runs of one format.
  void Emit(QChar c) {
    // Text from bytes, escapes and symbol words all passes here, so this one test silences a
    // skipped group.
    if (State().skip) return;
    const QTextCharFormat format = CharFormat();
    // The old run must be written before mRunFormat is replaced, since Flush uses that format.
    if (!mRun.isEmpty() && format != mRunFormat) Flush();
    if (mRun.isEmpty()) mRunFormat = format;
    mRun += c;
    mBlockUsed = true;
  }

  // A hanging indent has a tab stop of its own at the left indent, where
  // the lines after the first begin.
  QTextBlockFormat BlockFormat() const {
    QTextBlockFormat format = mBlock;
    // With "\li360\fi-360" the margin is 24 pixels and the indent -24, so the added stop lies at
    // 24. Stops set with \tx are left as they are.
    if (format.textIndent() < 0 && format.tabPositions().isEmpty()) {
      format.setTabPositions({QTextOption::Tab(format.leftMargin(), QTextOption::LeftTab)});
    }
    return format;
  }

  void Flush() {
    if (mRun.isEmpty()) return;
    // The block format is set as late as this so that \qc or \li given after \pard counts for the
    // paragraph.
    mCursor.setBlockFormat(BlockFormat());
    mCursor.insertText(mRun, mRunFormat);
    mRun.clear();
  }

  void Paragraph() {
    if (State().skip) return;
    // The run has to go in before the new block, or it would land in the next paragraph.
    Flush();
    // Flush does nothing for an empty run, so an empty paragraph gets its format here. The next
    // block starts with the same format, as RTF carries it on until \pard.
    mCursor.setBlockFormat(BlockFormat());
    mCursor.insertBlock(BlockFormat(), CharFormat());
    mBlockUsed = false;
  }

  const QByteArray& mText;
  qsizetype mPos = 0;
  QTextCursor mCursor;
  // The first entry is the state outside all groups and is never popped.
  std::vector<GroupState> mStack{GroupState()};
  QList<QColor> mColours;
  int mRed = -1;
  int mGreen = -1;
  int mBlue = -1;
  // Belongs to the reader and not to a group, so a closing brace does not change it.
  QTextBlockFormat mBlock;
  QString mRun;
  QTextCharFormat mRunFormat;
  bool mBlockUsed = false;
};

}  // namespace

bool ReadRtf(const QByteArray& text, QTextDocument& document) {
  document.clear();
  // Leading white space is ignored for this test only; both branches get the text untrimmed.
  if (!text.trimmed().startsWith("{\\rtf")) {
    document.setPlainText(QString::fromLocal8Bit(text));
    return false;
  }
  RtfReader(text, document).Read();
  return true;
}

}  // namespace fe
