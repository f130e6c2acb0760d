// Tests of documents and the print job on the firmware's virtual clock: the
// record layout, the refused record, the freed string copies, the job's
// events, its stop and abort (also before a start), an output file that
// cannot be opened or written, the printer port's hold on the line, and
// whole pages decoded dot for dot (also a screen above the paper's top).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mss_testing.h"
#include "mss.h"
#include "pim.h"
#include "pim_local.h"
#include "txt_font_testing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Dot = std::pair<int, int>;  // page column, page row (0 at the bottom)

// Runs whole print jobs in the simulated firmware and checks what comes out. A test boots the
// firmware with a body that builds a document and controls a job, then lets the kernel run until
// the printer is idle. Meanwhile the callbacks record events, port access and busy changes in
// globals, which each boot clears. For page tests the print file is decoded back into a set of
// dots and compared with dots computed independently from the document's geometry.
std::vector<std::uint32_t> gEvents;
std::vector<std::uint8_t> gPrinterHeldLine;
int gBusyChanges = 0;
// The control to send at the next progress event, 0 for none. It has to be set inside the boot
// body, because Boot clears it first.
std::uint32_t gStopOnEvent = 0;

void OnPrinterState() { ++gBusyChanges; }
void OnProgress(std::uint32_t event) {
  gEvents.push_back(event);
  gPrinterHeldLine.push_back(MSS_GetComPort(PIM_PORT).hasAccess);
  if (gStopOnEvent != 0 && event == PIM_EVENT_PROGRESS) {
    // Sent from within the print process's own callback, so the request arrives while a page is
    // under way. Handle 1 is the first job after a boot. Clearing the variable afterwards keeps it
    // to one request.
    PIM_ControlPrintJob(1, gStopOnEvent);
    gStopOnEvent = 0;
  }
}

// Glyph 'A': 4 pixels wide, the bottom line full, the top line's left pixel.
const Bytes& FontBytes() {
  // Static because TXT_FONT holds just a pointer to these bytes, which must stay valid while the
  // task prints.
  static const Bytes bytes = [] {
    txt_test::FontLayout layout{1, 0, 0, 0, 8, 0, 128, {}, {{'A', 1}}};
    layout.glyphs.push_back({4, 8, Bytes(8, 0)});
    Bytes rows(8, 0);
    // Row 0 is the bottom line and bit 0 the left pixel, so 0x0F fills the four pixels and 0x01 in
    // row 7 sets the top left one.
    rows[0] = 0x0F;
    rows[7] = 0x01;
    layout.glyphs.push_back({4, 8, rows});
    return txt_test::BuildFont(layout);
  }();
  return bytes;
}
TXT_FONT TestFont() { return {FontBytes().data(), static_cast<std::uint32_t>(FontBytes().size()), 0}; }

// The black plane holds an "F" (image rows 10 to 14, columns 5 to 7), the
// grey plane a 4 x 4 block at columns 100 to 103, image rows 200 to 203.
std::array<std::uint8_t, 9600> gBlack{};
std::array<std::uint8_t, 9600> gGrey{};
void SetPlanePixel(std::array<std::uint8_t, 9600>& plane, int x, int r) {
  // A plane is stored by columns of 30 bytes, with the top of the image in a column's last byte,
  // lowest bit first. Pixel x 5, row 10 is bit 2 of byte 5 * 30 + 29 - 1 = 178.
  plane[x * 30 + 29 - r / 8] |= static_cast<std::uint8_t>(1u << (r % 8));
}
// The F has no symmetry, so a mirrored, flipped or turned picture gives a different set of dots.
std::vector<Dot> BlackPixels() {
  std::vector<Dot> pixels;  // image x, image row
  for (int r = 10; r <= 14; ++r) pixels.push_back({5, r});
  for (int x = 6; x <= 7; ++x) pixels.push_back({x, 10});
  pixels.push_back({6, 12});
  return pixels;
}
void FillPlanes() {
  gBlack = {};
  gGrey = {};
  for (const auto& [x, r] : BlackPixels()) SetPlanePixel(gBlack, x, r);
  for (int x = 100; x < 104; ++x)
    for (int r = 200; r < 204; ++r) SetPlanePixel(gGrey, x, r);
}

// The page the geometry gives: screen at x 20 mm, y 0 mm, text "AA" at
// x 0 mm, y 50 mm.
std::set<Dot> ExpectedPage(int dotsPerCm) {
  // Dots per screen pixel: 1 at 31 dots per cm, 2 at 59.
  const int s = dotsPerCm / 28;
  std::set<Dot> dots;
  const int x0 = 20 * dotsPerCm / 10;
  const auto block = [&](int column, int row, bool grey) {
    for (int dy = 0; dy < s; ++dy)
      for (int dx = 0; dx < s; ++dx) {
        const int c = column + dx, p = row + dy;
        // Grey keeps the dots whose page column and row are both even. The 4 x 4 block thus leaves
        // 4 dots at scale 1 and 16 at scale 2.
        if (!grey || (c % 2 == 0 && p % 2 == 0)) dots.insert({c, p});
      }
  };
  // Image rows count from the top and page rows from the bottom, hence 239 - r.
  for (const auto& [x, r] : BlackPixels()) block(x0 + x * s, (239 - r) * s, false);
  for (int x = 100; x < 104; ++x)
    for (int r = 200; r < 204; ++r) block(x0 + x * s, (239 - r) * s, true);
  // The text's base row is rounded down to an even row: 50 mm at 31 dots per cm is 155, so 154,
  // and at 59 it is 295, so 294.
  const int base = (50 * dotsPerCm / 10) & ~1;
  for (int ch = 0; ch < 2; ++ch) {
    for (int b = 0; b < 4; ++b) block((ch * 4 + b) * s, base, false);
    block(ch * 4 * s, base + 7 * s, false);
  }
  return dots;
}

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(file), {}};
}

// Rows top first of `width` bytes each, for a page of `totalRows`.
std::set<Dot> DotsOfRows(const std::vector<Bytes>& rows, int totalRows) {
  // The first row sent is the top of the page: of 592 rows, row 0 lands on page row 591 and the
  // last on 0.
  std::set<Dot> dots;
  for (std::size_t n = 0; n < rows.size(); ++n)
    for (std::size_t i = 0; i < rows[n].size(); ++i)
      for (int b = 0; b < 8; ++b)
        if (rows[n][i] & (0x80 >> b)) dots.insert({static_cast<int>(i * 8 + b), totalRows - 1 - static_cast<int>(n)});
  return dots;
}

std::set<Dot> DecodePcl(const Bytes& file, int totalRows) {
  const std::string head = "\x1B*b95W";
  std::vector<Bytes> rows;
  for (auto at = std::search(file.begin(), file.end(), head.begin(), head.end()); at != file.end();
       at = std::search(at, file.end(), head.begin(), head.end())) {
    at += static_cast<long>(head.size());
    rows.emplace_back(at, at + 95);
    // The search resumes behind the row's data, so dot bytes that happen to look like a command
    // are not taken for one.
    at += 95;
  }
  EXPECT_EQ(static_cast<int>(rows.size()), totalRows);
  return DotsOfRows(rows, totalRows);
}

std::set<Dot> DecodePostScript(const Bytes& file, int totalRows) {
  const std::string text(file.begin(), file.end());
  std::vector<Bytes> rows;
  // The dot rows begin right after the image operator and its line end, 7 characters in all.
  std::size_t at = text.find("image\r\n") + 7;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = text.substr(at, end - at);
    if (line == "showpage") break;
    Bytes row;
    // The file holds inverted bits, so the XOR turns 7f back into 80, a dot in the row's first
    // column.
    for (std::size_t i = 0; i + 1 < line.size(); i += 2)
      row.push_back(static_cast<std::uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16) ^ 0xFF));
    rows.push_back(row);
  }
  EXPECT_EQ(static_cast<int>(rows.size()), totalRows);
  return DotsOfRows(rows, totalRows);
}

std::set<Dot> DecodeEpson(const Bytes& file, int totalRows) {
  std::set<Dot> dots;
  const Bytes head{0x1B, '*', 0x04, 0x90, 0x01};
  int band = 0;
  for (auto at = std::search(file.begin(), file.end(), head.begin(), head.end()); at != file.end();
       at = std::search(at, file.end(), head.begin(), head.end()), ++band) {
    at += static_cast<long>(head.size());
    // Each byte is one column of 8 dots with the top dot in the high bit. In band 0 of 312 rows,
    // 0x80 is page row 311 and 0x01 is row 304.
    for (int column = 0; column < 400; ++column, ++at)
      for (int k = 0; k < 8; ++k)
        if (*at & (0x80 >> k)) dots.insert({column, totalRows - 1 - (band * 8 + k)});
  }
  EXPECT_EQ(band, totalRows / 8);
  return dots;
}

// The PostScript file as Ghostscript renders it at one device pixel per dot
// on an A4 page (2 pixels per point): page row p is pixel row 80 + p from
// the bottom (the "0 40 translate").
std::set<Dot> RenderWithGhostscript(const std::filesystem::path& file) {
  const std::filesystem::path out = file.parent_path() / "page.pbm";
  // At 144 pixels per inch a point is 2 pixels, so the 560 x 800 point image of 1120 x 1600 dots
  // maps one dot to one pixel.
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pbmraw -r144 -sPAPERSIZE=a4 "
                              "-dFIXEDMEDIA -sOutputFile=" + out.string() + " " + file.string();
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream pbm(out, std::ios::binary);
  std::string magic, line;
  int width = 0, height = 0;
  std::getline(pbm, magic);
  while (pbm.peek() == '#') std::getline(pbm, line);  // comment lines
  pbm >> width >> height;
  // One whitespace byte separates the header from the binary rows. Skipping more could swallow dot
  // data.
  pbm.get();
  EXPECT_EQ(magic, "P4");
  std::set<Dot> dots;
  const int stride = (width + 7) / 8;
  std::vector<char> row(static_cast<std::size_t>(stride));
  for (int y = 0; y < height && pbm.read(row.data(), stride); ++y)
    for (int x = 0; x < width; ++x)
      if (static_cast<std::uint8_t>(row[x / 8]) & (0x80 >> (x % 8))) dots.insert({x, height - 1 - y - 80});
  return dots;
}

// Fixture that boots the firmware with the PIM sub and a second port competing for the line. A
// test may boot several times; every boot initialises the jobs, documents and print process again,
// so handles restart at 1.
class PimPrint : public mss_testing::Firmware {
 protected:
  void Boot(std::function<void()> body) {
    gEvents.clear();
    gPrinterHeldLine.clear();
    gBusyChanges = 0;
    gStopOnEvent = 0;
    Start([body = std::move(body)] {
      PIM_Init();
      PIM_Startup();
      // This port gets the line first, so a test can tell that a print job took the line and that
      // it was given back. The printer port is merely opened here; starting a job enables it.
      MSS_OpenComPort(CPL_PORT);
      MSS_ControlComPort(CPL_PORT, ENABLE);
      MSS_OpenComPort(PIM_PORT);
      // Needed before a job is created, because pim_SetBusy asserts that a function is registered.
      PIM_SetupPrinterStateChangedFunction(OnPrinterState);
      body();
    });
  }
  bool RunJob() {
    // The print process signals idle as its last step, after disabling the port and resetting the
    // job's state, so both can be checked once this returns.
    return mKernel->RunUntil([] { return !PIM_QueryPrinterBusy(); }, 600000);
  }
  void PrintsThePageTheGeometryGives(const struct PageCase& c);
  std::filesystem::path PrintFile() const { return mRoot.Path() / "c" / "tmp" / "print.prt"; }
};

// Builds the test document and starts it on the printer type.
std::uint8_t gDocument = 0;
void StartJob(std::uint8_t printerType, std::uint8_t paperX, std::uint8_t paperY) {
  // Static, since the task prints after this function has returned and still needs the font. The
  // planes are globals for the same reason.
  static TXT_FONT font;
  font = TestFont();
  FillPlanes();
  gDocument = PIM_CreateDocument();
  PIM_SetupPaperSize(gDocument, paperX, paperY);
  PIM_PrintScreen(gDocument, 20, 0, gBlack.data(), gGrey.data());
  PIM_PrintString(gDocument, 0, 50, &font, "AA");
  const std::uint8_t job = PIM_CreatePrintJob();
  PIM_SetupPrintJob(job, gDocument, printerType, OnProgress);
  PIM_ControlPrintJob(job, PIM_JOB_START);
}

// One printer and paper with the page it must give. The rows are the paper height rounded up to
// whole bands: 10 cm at 59 dots per cm is 590, so 592. The last progress values agree with the
// bands before the last one as a percentage of the rows divided by 8: 38 of 39 is 97, 36 of 74 is
// 48, 99 of 200 is 49.
struct PageCase {
  std::uint8_t type;
  std::uint8_t x, y;
  int dotsPerCm;
  int totalRows;
  std::set<Dot> (*decode)(const Bytes&, int);
  std::uint8_t lastProgress;
};

void PimPrint::PrintsThePageTheGeometryGives(const PageCase& c) {
  Boot([&] { StartJob(c.type, c.x, c.y); });
  ASSERT_TRUE(RunJob());
  // The finished job has not been destroyed, so its handle is still valid.
  EXPECT_EQ(PIM_QueryProgress(1), c.lastProgress);
  ASSERT_FALSE(gEvents.empty());
  EXPECT_EQ(gEvents.back(), PIM_EVENT_FINISHED);
  EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), PIM_EVENT_FINISHED), 1);
  // This includes the end event: pim_End reports it one step before pim_Finish gives up the port.
  EXPECT_THAT(gPrinterHeldLine, testing::Each(1));
  EXPECT_EQ(MSS_GetComPort(PIM_PORT).hasAccess, 0);
  EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1);
  // One change to busy when the job is created and one to idle when it has finished.
  EXPECT_EQ(gBusyChanges, 2);
  EXPECT_EQ(c.decode(ReadFile(PrintFile()), c.totalRows), ExpectedPage(c.dotsPerCm));
}

TEST_F(PimPrint, EpsonPrintsThePageTheGeometryGives) {
  PrintsThePageTheGeometryGives({PIM_PRINTER_EPSON, 13, 10, 31, 312, DecodeEpson, 97});
}

TEST_F(PimPrint, PclPrintsThePageTheGeometryGives) {
  PrintsThePageTheGeometryGives({PIM_PRINTER_LASERJET, 13, 10, 59, 592, DecodePcl, 48});
}

TEST_F(PimPrint, PostScriptPrintsThePageTheGeometryGives) {
  PrintsThePageTheGeometryGives({PIM_PRINTER_POSTSCRIPT, 19, 27, 59, 1600, DecodePostScript, 49});
  // The decoder above reads just the hex rows. Rendering the file also checks the header's
  // translation, scale and image matrix.
  EXPECT_EQ(RenderWithGhostscript(PrintFile()), ExpectedPage(59));
}

TEST_F(PimPrint, AStopDuringRenderingEndsWithTheDriversEndAndAClosedFile) {
  Boot([] {
    gStopOnEvent = PIM_JOB_STOP;
    StartJob(PIM_PRINTER_EPSON, 13, 10);
  });
  ASSERT_TRUE(RunJob());
  EXPECT_THAT(gEvents, testing::ElementsAre(PIM_EVENT_PROGRESS, PIM_EVENT_STOPPED));
  const Bytes file = ReadFile(PrintFile());
  ASSERT_GE(file.size(), 3u);
  // The driver's begin had gone out, so pim_EndEarly must send its end as well: a form feed and
  // the printer reset.
  EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{0x0C, 0x1B, 0x40}));
  EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1);
}

TEST_F(PimPrint, AnAbortBeforeTheFirstStepLeavesThePrintFileUntouched) {
  std::filesystem::create_directories(PrintFile().parent_path());
  std::ofstream(PrintFile()) << "old";
  Boot([] {
    StartJob(PIM_PRINTER_POSTSCRIPT, 19, 27);
    // The abort replaces the start before the task has taken its first step, so pim_Init does not
    // run. Opening the file for writing would have emptied it.
    PIM_ControlPrintJob(1, PIM_JOB_ABORT);
  });
  ASSERT_TRUE(RunJob());
  EXPECT_THAT(gEvents, testing::ElementsAre(PIM_EVENT_ABORTED));
  EXPECT_EQ(ReadFile(PrintFile()), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(MSS_GetComPort(PIM_PORT).hasAccess, 0);
  EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1);
}

TEST_F(PimPrint, AnOutputFileThatCannotBeOpenedAbortsTheJob) {
  std::filesystem::create_directories(PrintFile());  // a folder in its place
  Boot([] { StartJob(PIM_PRINTER_DESKJET, 13, 10); });
  ASSERT_TRUE(RunJob());
  // The driver's begin was not sent, so the job ends with this single event and goes straight to
  // the finish step.
  EXPECT_THAT(gEvents, testing::ElementsAre(PIM_EVENT_ABORTED));
  EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1);
}

TEST_F(PimPrint, AStopOrAnAbortEndsAJobThatWasNeverStarted) {
  const struct {
    std::uint32_t control;
    std::uint32_t event;
  } cases[] = {{PIM_JOB_STOP, PIM_EVENT_STOPPED}, {PIM_JOB_ABORT, PIM_EVENT_ABORTED}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(PrintFile());
    Boot([&] {
      gDocument = PIM_CreateDocument();
      const std::uint8_t job = PIM_CreatePrintJob();
      PIM_SetupPrintJob(job, gDocument, PIM_PRINTER_EPSON, OnProgress);
      // The job is already busy from its creation. This control has to wake the task by itself, or
      // RunJob would not see the printer become idle.
      PIM_ControlPrintJob(job, c.control);
    });
    // The printer is idle again, so the next job can be created.
    ASSERT_TRUE(RunJob()) << c.control;
    EXPECT_THAT(gEvents, testing::ElementsAre(c.event)) << c.control;
    EXPECT_EQ(gBusyChanges, 2) << c.control;
    EXPECT_FALSE(std::filesystem::exists(PrintFile())) << c.control;
    EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1) << c.control;
  }
}

// The print file on a device that takes no byte: the buffer fills and
// fails while the bands go out, or (a page of a few bytes) only at the
// close.
TEST_F(PimPrint, AFileThatCannotBeWrittenAbortsTheJob) {
  // The first page is 39 bands of 407 bytes, enough to overflow the stream's buffer while
  // printing. The second has 4 bands of 31 bytes, which stay buffered until the file is closed.
  const struct {
    const char* name;
    std::uint8_t paperX, paperY;
  } cases[] = {{"full while writing", 13, 10}, {"full at the close", 1, 1}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(PrintFile());
    std::filesystem::create_directories(PrintFile().parent_path());
    // This device can be opened but fails each write for lack of space, so the abort comes from
    // writing or closing and not from opening.
    std::filesystem::create_symlink("/dev/full", PrintFile());
    Boot([&] { StartJob(PIM_PRINTER_EPSON, c.paperX, c.paperY); });
    ASSERT_TRUE(RunJob()) << c.name;
    ASSERT_FALSE(gEvents.empty()) << c.name;
    EXPECT_EQ(gEvents.back(), PIM_EVENT_ABORTED) << c.name;
    // Apart from progress there is exactly one event, so the failure is reported once and no
    // finished event goes with it.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), PIM_EVENT_PROGRESS) + 1,
              static_cast<long>(gEvents.size()))
        << c.name;
    EXPECT_EQ(gBusyChanges, 2) << c.name;
    EXPECT_EQ(MSS_GetComPort(CPL_PORT).hasAccess, 1) << c.name;
  }
  // Removes the link itself, not the device it points to.
  std::filesystem::remove(PrintFile());
}

// A screen whose top lies above the paper: every row below the edge is
// printed, none above it.
TEST_F(PimPrint, AScreenAboveThePaperLosesOnlyTheRowsAboveTheEdge) {
  const struct {
    std::uint8_t type;
    std::uint8_t paperX, paperY;
    std::uint16_t yMm;
    int dotsPerCm;
    int totalRows;
    std::set<Dot> (*decode)(const Bytes&, int);
  } cases[] = {
      {PIM_PRINTER_EPSON, 13, 10, 25, 31, 312, DecodeEpson},            // 4 rows above
      {PIM_PRINTER_EPSON, 13, 10, 30, 31, 312, DecodeEpson},            // 20 rows above
      {PIM_PRINTER_LASERJET, 13, 10, 50, 59, 592, DecodePcl},          // 91 rows above
      {PIM_PRINTER_POSTSCRIPT, 19, 27, 260, 59, 1600, DecodePostScript},  // 207 rows above
  };
  static std::array<std::uint8_t, 9600> black;
  static std::array<std::uint8_t, 9600> grey;
  // With every pixel black, a lost or shifted row shows up wherever it is.
  black.fill(0xFF);
  grey.fill(0);
  for (const auto& c : cases) {
    Boot([&] {
      gDocument = PIM_CreateDocument();
      PIM_SetupPaperSize(gDocument, c.paperX, c.paperY);
      PIM_PrintScreen(gDocument, 20, c.yMm, black.data(), grey.data());
      const std::uint8_t job = PIM_CreatePrintJob();
      PIM_SetupPrintJob(job, gDocument, c.type, OnProgress);
      PIM_ControlPrintJob(job, PIM_JOB_START);
    });
    ASSERT_TRUE(RunJob());
    EXPECT_EQ(gEvents.back(), PIM_EVENT_FINISHED);
    const int s = c.dotsPerCm / 28;
    const int x0 = 20 * c.dotsPerCm / 10;
    // For the LaserJet case 50 mm is row 295, rounded to 294. The screen's 480 rows end at 774,
    // which is 182 above the paper's 592, or 91 image rows at scale 2.
    const int base = (c.yMm * c.dotsPerCm / 10) & ~1;
    ASSERT_GT(base + 240 * s, c.totalRows) << "the screen reaches above the paper";
    std::set<Dot> expected;
    // Just the top is cut off. The right edge fits, for example at column 62 + 320 = 382 of the
    // Epson's 400.
    for (int p = base; p < c.totalRows; ++p)
      for (int column = x0; column < x0 + 320 * s; ++column) expected.insert({column, p});
    EXPECT_EQ(c.decode(ReadFile(PrintFile()), c.totalRows), expected) << int{c.type};
  }
}

TEST_F(PimPrint, DocumentsRecordsAndTheRefusedRecord) {
  Boot([] {
    static TXT_FONT font;
    font = TestFont();
    const std::uint8_t h = PIM_CreateDocument();
    EXPECT_EQ(h, 1);
    EXPECT_EQ(PIM_CreateDocument(), 2);
    // Both document entries are taken, so creation reports 0, which is not a valid handle.
    // Destroying document 2 makes that handle available again.
    EXPECT_EQ(PIM_CreateDocument(), 0);
    PIM_DestroyDocument(2);
    EXPECT_EQ(PIM_CreateDocument(), 2);
    EXPECT_EQ(PIM_PrintString(h, 3, 4, &font, "AA"), OK);
    EXPECT_EQ(PIM_PrintStringAtCharPos(h, 5, 6, 7, 8, &font, "A"), OK);
    EXPECT_EQ(PIM_PrintScreen(h, 9, 10, gBlack.data(), gGrey.data()), OK);
    const std::uint8_t* p = pim_GetDocument(h).pInstructions;
    // The header holds the kind at 4, the rows left at 8, the record size at 10 and the position
    // at 12 and 14. Rows left is the height less one: 7 for this font, 239 for a screen. Records
    // follow each other directly, at 0, 24 and 52.
    const Bytes head1(p, p + 16);
    EXPECT_EQ(head1, (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 24, 0, 3, 0, 4, 0}));
    EXPECT_EQ(p[24 + 4], 2);
    EXPECT_EQ(p[24 + 10], 28);
    EXPECT_EQ(p[24 + 16], 7);
    EXPECT_EQ(p[24 + 18], 8);
    EXPECT_EQ(p[52 + 4], 3);
    EXPECT_EQ(p[52 + 8], 239);
    EXPECT_EQ(p[52 + 10], 24);
    EXPECT_EQ(p[76], 1);  // end marker
    // The reference fields hold small handles, not addresses, so reading their low byte is enough.
    // The plane resolves to the caller's own array, which must therefore outlive the print.
    EXPECT_EQ(pim_ResolvePlane(h, p[52 + 16]), gBlack.data());
    EXPECT_EQ(std::string(pim_ResolveString(h, p[24 + 24])), "A");

    // 76 bytes used: 54 screen records more fill 1372, the 55th would pass 1400.
    const std::uint8_t d = 2;
    int accepted = 0;
    while (PIM_PrintScreen(d, 0, 0, gBlack.data(), gGrey.data()) == OK) ++accepted;
    // Document 2 is still empty, and one byte is kept for the end marker. With 1400 bytes that
    // gives 58 records, or 1392 bytes.
    EXPECT_EQ(accepted, (PIM_LAYOUT_BUFFER_SIZE - 1) / 24);
    // The refused record has left the end marker in place behind the last accepted one.
    EXPECT_EQ(pim_GetDocument(d).pInstructions[accepted * 24], 1);
    EXPECT_DEATH(PIM_SetupPaperSize(d, 20, 10), "paperSizeX <= pim_A4_PORTRAIT_X");
    PIM_SetupPaperSize(d, 13, 10);
    PIM_DestroyDocument(h);
    PIM_DestroyDocument(d);
    EXPECT_DEATH(PIM_DestroyDocument(d), "pim_layoutTables\\[hDocument - 1\\].used");
  });
}

TEST_F(PimPrint, DestroyingAHalfPrintedDocumentReturnsItsStringCopies) {
  Boot([] {
    // Aborting part way leaves text records unprinted, whose string copies the print process has
    // not freed. Destroying the document has to return them.
    gStopOnEvent = PIM_JOB_ABORT;
    StartJob(PIM_PRINTER_EPSON, 13, 10);
  });
  ASSERT_TRUE(RunJob());
  // The job's descriptor comes from the same scratch pool and must go back too before the pool can
  // be whole.
  PIM_DestroyPrintJob(1);
  PIM_DestroyDocument(gDocument);
  // The whole scratch pool can be taken again: no copy was left behind.
  void* pAll = SIN_AllocScratchMemory(16384 - KRN_POOL_BLOCK_OVERHEAD, 0);
  EXPECT_NE(pAll, nullptr);
  SIN_FreeScratchMemory(pAll);
}

}  // namespace
