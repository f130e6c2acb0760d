// monkey_commands.cpp - the command lines of monkey_commands.h.
//
// A table row per command: its weight and how its line is made. The
// weights favour what changes the instrument's stores, the service
// commands and the sweep feed, where the line meets open screens.
#include "monkey_commands.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "apl.h"
#include "isc_factory.h"
#include "setup_space.h"

namespace monkey {
namespace {

// A level of the processing chain per dB, and its limit of 400 dB.
constexpr std::int32_t kLevelPerDb = 58054;
constexpr std::int32_t kChainLimit = 400 * kLevelPerDb;
constexpr int kFeedPoints = 301;
constexpr std::uint32_t kMemoryBase = 0x00200000;
constexpr int kMemorySize = 0x10000;

constexpr std::array<const char*, 5> kCableNames{"M1", "M2", "Mon key", "RG-58", "A"};
constexpr std::array<const char*, 6> kDatasetNames{"DATASET.000", "DATASET.001", "RT.001",
                                                    "RT.002",      "OTHER.001",   "M.1"};
}  // namespace

const char* const kFinalLine = "EX\r5204\r";

namespace {

// Of the EM lines, those with the service word; of one EX draw in 23 in
// the service state, those that are the final line. A stream enters the
// service state after some 10^4 events and stays there some 4000.
constexpr int kServiceWordPercent = 2;
constexpr int kFinalLinePercent = 50;

constexpr std::array<const char*, 6> kFrequencies{"1.0e9", "2.5e8", "0", "3.3e9", "-1", "1234567.5"};

// The generator's choices from the stream's one seeded generator.
class RandomChooser final : public setup_space::Chooser {
 public:
  explicit RandomChooser(Random& random) : mRandom(random) {}
  std::uint32_t Below(std::uint32_t count) override {
    return static_cast<std::uint32_t>(mRandom.Uniform(0, static_cast<int>(count - 1)));
  }
  std::uint64_t Bits64() override { return std::uint64_t{mRandom.Bits()} << 32 | mRandom.Bits(); }

 private:
  Random& mRandom;
};

template <typename... Values>
std::string Format(const char* pFormat, Values... values) {
  std::array<char, 160> text{};
  std::snprintf(text.data(), text.size(), pFormat, values...);
  return text.data();
}

struct Context {
  Random& random;
  const DatasetTemplate* pDataset;
  CommandLines& lines;
  std::uint32_t state;
  int baudRate;
};

using Maker = std::string (*)(Context&);

struct CommandRow {
  const char* pHeader;
  int weight;
  Maker make;
  bool leavesService;  // not played in the service state
};

std::string Plain(Context&, const char* pHeader) { return std::string(pHeader) + "\r"; }

// A number for a parameter whose valid values run from `low` to `high`:
// mostly one of those, now and then one anywhere in the line's 32-bit
// number or just beyond it, or just outside the valid range, which the
// command must refuse.
long long Wide(Random& r, int low, int high) {
  static constexpr std::array<long long, 8> kEdges{INT32_MIN, INT32_MAX, -2147483649LL, 2147483648LL,
                                                   4294967295LL, 4294967296LL, -1, 65536};
  switch (r.Uniform(0, 9)) {
    case 0: return static_cast<std::int32_t>(r.Bits());
    case 1: return r.Pick(kEdges);
    case 2: return r.Percent(50) ? static_cast<long long>(low) - r.Uniform(1, 100)
                                 : static_cast<long long>(high) + r.Uniform(1, 100);
    default: return r.Uniform(low, high);
  }
}

std::string Level(Random& random, bool beyond) {
  if (!beyond) return std::to_string(random.Uniform(-150, 30) * kLevelPerDb + random.Uniform(0, 999));
  const std::int32_t sign = random.Percent(50) ? 1 : -1;
  return std::to_string(sign * random.Uniform(kChainLimit, 0x7FFFFFFF));
}

// GW: the enable flag alone, or 301 groups; some lines carry values the
// processing chain cannot take (beyond its 400 dB, a huge RMS power).
std::string Feed(Context& c) {
  Random& r = c.random;
  const int flag = r.Uniform(0, 3) == 0 ? 0 : 1;
  if (r.Percent(20)) return Format("GW\r%d\r", flag);
  const bool wild = r.Percent(6);
  std::string line = Format("GW\r%d", flag);
  for (int i = 0; i < kFeedPoints; ++i) {
    const bool beyond = wild && r.Percent(3);
    const int which = r.Uniform(0, 4);
    line += "," + Level(r, beyond && which == 0);
    line += "," + Level(r, beyond && which == 1);
    line += "," + Level(r, beyond && which == 2);
    line += "," + std::to_string(r.Uniform(1, 64));
    line += beyond && which >= 3 ? std::string(",1e38")
                                 : Format(",%.5e", static_cast<double>(r.Uniform(1, 9999)) *
                                                       std::pow(10.0, r.Uniform(-12, 4)));
  }
  return line + "\r";
}

std::string Segmentation(Context& c) { return Format("FS\r%lld\r", Wide(c.random, -1, 3)); }

std::string Item(Context& c) {
  Random& r = c.random;
  switch (r.Uniform(0, 6)) {
    case 0: return Format("CI\r11,SN%d\r", r.Uniform(0, 99999));
    case 1: return Format("CI\r50,%d\r", r.Uniform(0, 2));
    case 2: return Format("CI\r51,%lld\r", Wide(r, 0, 7));
    // Warm-up "N" only: "Y" would start the next run in the service state.
    case 3: return Format("CI\r%d,N\r", r.Uniform(100, 101));
    case 4: return Format("CI\r102,%c\r", r.Percent(50) ? 'Y' : 'N');
    case 5: return Format("CI\r232,%d\r", c.baudRate);
    default: return Format("CI\r%d,1\r", r.Uniform(0, 300));
  }
}

// CL: every calibration sub-command; the two setters of the centre and the
// span more often, since they meet every measurement type.
std::string Calibration(Context& c) {
  Random& r = c.random;
  static constexpr std::array<int, 17> kPlain{100, 110, 120, 111, 112, 130, 140, 150, 160,
                                              1000, 1001, 1003, 1005, 1007, 1009, 1011, 1099};
  switch (r.Uniform(0, 9)) {
    case 0:
    case 1: return Format("CL\r1004,%s\r", r.Pick(kFrequencies));
    case 2:
    case 3: return Format("CL\r1012,%s\r", r.Pick(kFrequencies));
    case 4: return Format("CL\r1002,%d.5\r", r.Uniform(-100000, 100000));
    case 5: return Format("CL\r1006,%d\r", r.Uniform(0, 1));
    case 6: return "CL\r1000,1\r";
    case 7:
      // A calibration block of the wrong id: refused after its data.
      return "CL\r1008," + SequenceBytes({Block{99, std::string(16, '\1')}}) + "\r";
    default: return Format("CL\r%d\r", r.Pick(kPlain));
  }
}

std::string Clear(Context&) { return "CM\r"; }
std::string Version(Context& c) { return Plain(c, "CV"); }

std::string DeleteDataset(Context& c) { return Format("DD\r'%s'\r", c.random.Pick(kDatasetNames)); }
std::string DeleteCable(Context& c) { return Format("DK\r'%s'\r", c.random.Pick(kCableNames)); }
std::string QueryDataset(Context& c) {
  return c.random.Percent(30) ? std::string("QD\r''\r")
                              : Format("QD\r'%s'\r", c.random.Pick(kDatasetNames));
}
std::string QueryCable(Context& c) { return Format("QK\r'%s'\r", c.random.Pick(kCableNames)); }

std::string Service(Context& c) { return c.lines.EnterService(); }

// EX: the sub-commands the monkey can live through (see the header); in
// the service state now and then EX 5204, the shutdown, which ends the
// stream (kFinalLine).
std::string Extended(Context& c) {
  Random& r = c.random;
  switch (r.Uniform(0, 22)) {
    case 0: return Format("EX\r1001,%lld\r", Wide(r, 0, 8));
    case 1: return Format("EX\r1010,%lld\r", Wide(r, 0, 2));
    case 2: return Format("EX\r1012,%lld\r", Wide(r, -128, 127));
    case 3: return Format("EX\r1013,%lld\r", Wide(r, -1, 3));
    case 4: return Format("EX\r1021,%lld\r", Wide(r, 0, 2048));
    // Colour numbers the trace and the screen's frame do not use.
    case 5: return Format("EX\r1350,%lld,%lld\r", Wide(r, 59, 70), Wide(r, 0, 4095));
    case 6: return Format("EX\r1351,%lld\r", Wide(r, 0, 3));
    case 7: return Format("EX\r1990,%lld\r", Wide(r, 0, 60));
    case 8: return "EX\r2000\r";
    case 9: return "EX\r2001\r";
    case 10: return Format("EX\r2500,%lld\r", Wide(r, 0, 2));
    case 11: return Format("EX\r2555,%lld\r", Wide(r, 0, 2));
    case 12: return r.Percent(50) ? std::string("EX\r2600\r") : Format("EX\r2600,%lld\r", Wide(r, 1, 100000));
    case 13: return "EX\r2777,1\r";
    case 14: return "EX\r3001\r";
    case 15: return "EX\r5207\r";
    case 16: return Format("EX\r5208,%lld\r", Wide(r, 0, 2));
    case 17: return "EX\r5209\r";
    case 18: return Format("EX\r%d\r", r.Uniform(5320, 5322));
    case 19: return "EX\r9999\r";
    case 20:
      if (c.state == APL_STATE_SERVICE && r.Percent(kFinalLinePercent)) return kFinalLine;
      return Format("EX\r%d\r", r.Uniform(0, 1000));
    default: return Format("EX\r%d\r", r.Uniform(0, 1000));
  }
}

std::uint32_t Address(Random& r) {
  return r.Percent(5) ? r.Bits() : kMemoryBase + static_cast<std::uint32_t>(r.Uniform(0, kMemorySize - 1));
}

std::string Hex(Random& r, int bytes) {
  std::string text = "#H";
  for (int i = 0; i < bytes; ++i) text += Format("%02X", r.Uniform(0, 255));
  return text;
}

std::string ReadMemory(Context& c) {
  static constexpr std::array<const char*, 3> kHeaders{"RB", "RW", "RL"};
  return Format("%s\r%u,%d\r", c.random.Pick(kHeaders), Address(c.random), c.random.Uniform(0, 24));
}

std::string WriteMemory(Context& c) {
  Random& r = c.random;
  const int kind = r.Uniform(0, 3);
  const int count = r.Uniform(1, 8);
  const std::uint32_t address = Address(r);
  switch (kind) {
    case 0: return Format("WB\r%u,%d\r", address, count) + Hex(r, count) + "\r";
    case 1: return Format("WW\r%u,%d\r", address, count) + Hex(r, 2 * count) + "\r";
    case 2: return Format("WL\r%u,%d\r", address, count) + Hex(r, 4 * count) + "\r";
    default: return Format("FM\r%u,%d,%d\r", address, count * 16, r.Uniform(0, 255));
  }
}

std::string PowerOff(Context& c) { return Plain(c, "GD"); }
std::string PowerOn(Context& c) { return Plain(c, "SO"); }
std::string LeaveService(Context& c) { return Plain(c, "EO"); }
std::string Local(Context& c) { return Plain(c, "GL"); }
std::string Remote(Context& c) { return Format("GR\r%lld\r", Wide(c.random, 0, 30)); }

std::string Queries(Context& c) {
  static constexpr std::array<const char*, 14> kHeaders{"ID", "IS", "LD", "LK", "QM", "QS", "RD",
                                                        "RT", "RE", "ST", "DS", "QC", "CV", "ID"};
  return Plain(c, c.random.Pick(kHeaders));
}

// The line in memory has one rate, the client's; a PC that changes it
// changes its own port too, which this line does not model. So the rate
// stays, or is one the instrument refuses, or is not confirmed.
std::string Baud(Context& c) {
  Random& r = c.random;
  switch (r.Uniform(0, 3)) {
    case 0: return Format("PC\r%d\r%d\r", c.baudRate, c.baudRate);
    case 1: return Format("PC\r%d\r%d\r", c.baudRate, r.Uniform(0, 200000));
    case 2: return Format("PC\r%d\r", r.Uniform(0, 1199));
    default: return Format("PC\r%d\r", c.baudRate);  // no confirmation: back after 10 s
  }
}

// PD: a third of them with the setup-space generator's nodes.
std::string PutDataset(Context& c) {
  if (c.random.Percent(35)) return c.lines.GeneratedDataset();
  return c.lines.Dataset(c.random.Percent(70));
}
std::string PutCable(Context& c) { return c.lines.Cable(); }

// PS: nodes of the setup-space generator, every node over its whole
// domain, a fourth of them with the measurement type.
std::string PutSetup(Context& c) {
  RandomChooser chooser(c.random);
  const std::vector<Block> nodes = setup_space::Generator(chooser).PsNodes();
  c.lines.NoteSetup(setup_space::StepKind::kPs, nodes);
  return "PS\r" + SequenceBytes(nodes) + "\r";
}

std::string QueryInfo(Context& c) {
  static constexpr std::array<int, 12> kItems{10, 11, 12, 13, 50, 51, 100, 101, 102, 103, 232, 7};
  return Format("QI\r%d\r", c.random.Pick(kItems));
}

// QP: a few block requests, then stop, or none (the request waits).
std::string Screen(Context& c) {
  std::string line = "QP\r";
  const int requests = c.random.Uniform(0, 4);
  for (int i = 0; i < requests; ++i) line += c.random.Percent(80) ? "0\r" : "1\r";
  if (c.random.Percent(70)) line += "2\r";
  return line;
}

std::string QueryTrace(Context& c) {
  static constexpr std::array<const char*, 3> kKinds{"A", "R", "B"};
  return Format("QW\r'%s'\r", c.random.Pick(kKinds));
}

std::string Refused(Context& c) { return Format("VE\r%lld\r", Wide(c.random, 0, 65535)); }

// WC: one record of an id the calibration object may or may not have.
std::string WriteCalibration(Context& c) {
  const int id = c.random.Uniform(1, 300);
  std::string block;
  block += static_cast<char>(0x80 | (id >> 8));
  block += static_cast<char>(id & 0xFF);
  const Block data{0, std::string(2, '\0')};
  block += BlockBytes(data, false).substr(1);
  return "WC\r#0" + block + "\r";
}

std::string Date(Context& c) {
  return Format("WD\r%d,%d,%d\r", c.random.Uniform(1995, 2030), c.random.Uniform(0, 13),
                c.random.Uniform(0, 32));
}
std::string Time(Context& c) {
  return Format("WT\r%d,%d,%d\r", c.random.Uniform(0, 24), c.random.Uniform(0, 60),
                c.random.Uniform(0, 60));
}

constexpr std::array kCommands{
    CommandRow{"GW", 6, Feed, false},          CommandRow{"FS", 2, Segmentation, false},
    CommandRow{"CI", 2, Item, false},          CommandRow{"CL", 8, Calibration, false},
    CommandRow{"CM", 3, Clear, false},         CommandRow{"CV", 1, Version, false},
    CommandRow{"DD", 4, DeleteDataset, false}, CommandRow{"DK", 3, DeleteCable, false},
    CommandRow{"EM", 2, Service, false},       CommandRow{"EO", 1, LeaveService, true},
    CommandRow{"EX", 5, Extended, false},      CommandRow{"GD", 1, PowerOff, true},
    CommandRow{"GL", 1, Local, false},         CommandRow{"GR", 1, Remote, false},
    CommandRow{"ID", 4, Queries, false},       CommandRow{"PC", 1, Baud, false},
    CommandRow{"PD", 6, PutDataset, false},    CommandRow{"PK", 5, PutCable, false},
    CommandRow{"PS", 4, PutSetup, false},      CommandRow{"QD", 3, QueryDataset, false},
    CommandRow{"QI", 1, QueryInfo, false},     CommandRow{"QK", 2, QueryCable, false},
    CommandRow{"QP", 1, Screen, false},        CommandRow{"QW", 2, QueryTrace, false},
    CommandRow{"RB", 1, ReadMemory, false},    CommandRow{"SO", 1, PowerOn, true},
    CommandRow{"VE", 1, Refused, false},       CommandRow{"WB", 1, WriteMemory, false},
    CommandRow{"WC", 1, WriteCalibration, false}, CommandRow{"WD", 1, Date, false},
    CommandRow{"WT", 1, Time, false},
};

constexpr std::array kPoolChanges{
    CommandRow{"CM", 3, Clear, false},         CommandRow{"PD", 5, PutDataset, false},
    CommandRow{"DD", 4, DeleteDataset, false}, CommandRow{"PK", 2, PutCable, false},
    CommandRow{"DK", 2, DeleteCable, false},
};

template <std::size_t N>
const CommandRow& PickRow(const std::array<CommandRow, N>& rows, Random& random, std::uint32_t state) {
  for (;;) {
    int sum = 0;
    for (const CommandRow& row : rows) sum += row.weight;
    int draw = random.Uniform(0, sum - 1);
    for (const CommandRow& row : rows) {
      draw -= row.weight;
      if (draw < 0) {
        if (row.leavesService && state == APL_STATE_SERVICE) break;
        return row;
      }
    }
  }
}

}  // namespace

std::string CommandLines::Any(std::uint32_t state) {
  Context context{mRandom, mpDataset, *this, state, mBaudRate};
  return PickRow(kCommands, mRandom, state).make(context);
}

std::string CommandLines::PoolChange() {
  Context context{mRandom, mpDataset, *this, APL_STATE_ON, mBaudRate};
  return PickRow(kPoolChanges, mRandom, APL_STATE_ON).make(context);
}

std::string CommandLines::Dataset(bool whole) {
  const char* pName = mRandom.Pick(kDatasetNames);
  if (mpDataset == nullptr) return Format("PD\r\"%s\",1,2010,6,15,12,30,45,\"N\",1\r", pName);
  static constexpr std::array kDamages{Damage::kChecksum, Damage::kWrongKind, Damage::kForeignNode,
                                       Damage::kFieldOutOfRange, Damage::kFieldOutOfRange};
  return mpDataset->PutLine(pName, whole ? Damage::kNone : mRandom.Pick(kDamages), mRandom);
}

std::string CommandLines::GeneratedDataset() {
  const char* pName = mRandom.Pick(kDatasetNames);
  if (mpDataset == nullptr) return Dataset(true);
  RandomChooser chooser(mRandom);
  const std::vector<Block> nodes = setup_space::Generator(chooser).PsNodes();
  NoteSetup(setup_space::StepKind::kPdPool, nodes);
  return mpDataset->PutLine(pName, Damage::kNone, mRandom, &nodes);
}

void CommandLines::NoteSetup(setup_space::StepKind kind, const std::vector<Block>& nodes) {
  mSetups.Sent(kind, nodes, setup_space::LiveType());
}

std::string CommandLines::Cable() {
  std::string line = Format("PK\r\"%s\",2010,6,15,12,30,%d,\"monkey %d\",%d.0e6", mRandom.Pick(kCableNames),
                            mRandom.Uniform(0, 59), mRandom.Uniform(0, 999), mRandom.Uniform(100, 299));
  const int points = mRandom.Uniform(1, 4);
  int frequency = 0;
  for (int i = 0; i < points; ++i) {
    frequency += mRandom.Uniform(100, 900);  // rising, as a cable's table must
    line += Format(",%d.0,0.%d", frequency, mRandom.Uniform(1, 9));
  }
  return line + "\r";
}

std::string CommandLines::ServiceLine() {
  return std::string("EM\r") + ISC_GetFactorySetting(ISC_FACTORY_SETTING::SERVICE_WORD) + "\r";
}

// The service word is rare, and in the service state the shut-down comes
// soon (Extended): a stream spends most of its events in the on state,
// where the front panel is not covered by the service box.
std::string CommandLines::EnterService() {
  if (mRandom.Percent(kServiceWordPercent)) return ServiceLine();
  switch (mRandom.Uniform(0, 2)) {
    case 0:
      return std::string("EM\r") + ISC_GetFactorySetting(ISC_FACTORY_SETTING::REMOTE_SERVICE_WORD) + "\r";
    default:
      return "EM\rmonkey\r";
  }
}

}  // namespace monkey
