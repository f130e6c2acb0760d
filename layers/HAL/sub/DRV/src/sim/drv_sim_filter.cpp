// drv_sim_filter.cpp - what the resolution filter passes of the signals
// across one sweep point.
//
// A signal's shape (drv_sim_spectrum.cpp) is its level density: the power
// a 1 MHz wide window would hold at each frequency. The receiver sees it
// through a Gaussian resolution filter whose noise bandwidth is the RBW
// (its -3 dB width 0.94 x RBW; from 4 deviations, -35 dB, its skirt tapers
// to nothing at 6), the bandwidth the noise floor is counted with, so a flat density reads as before and a carrier narrower than the
// filter reads its total power, never more. The filter's output is worked
// out once per signal and filter as a table over the shape's positions:
//   - the shape's power at 2048 cells across its positions (the flat
//     channel's stretch included), beyond them the constant power of its
//     clipped ends;
//   - those cells merged into cells of about a sixth of the filter's
//     deviation and smoothed with the filter's weights, normalised to
//     sum to 1, over six deviations each side: the table's nodes;
//   - between nodes the output is taken as linear, so its extremes over a
//     point lie at the point's ends or at nodes inside it, and its mean is
//     the integral of the line segments, kept as running sums.
// A point takes from the table the largest and smallest output across its
// frequency range, the output at its sample position and its mean. Two
// signals combine as the root of the sum of their squares, as the point's
// spectral value always combines them. The tables are kept while the
// signals and the RBW stay as they are, as they do from sweep to sweep.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "drv_sim_local.h"

namespace {

constexpr std::uint32_t kFineCells = 2048;
constexpr double kCellsPerDeviation = 12.0;
// The Gaussian holds to kSkirt deviations (-35 dB) and tapers to nothing
// at kTapReach: the filter's far skirt, as a real filter's ends.
constexpr double kSkirt = 4.0;
constexpr double kTapReach = 6.0;
constexpr std::uint32_t kMaxTaps = 160;
constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kMaxNodes = kFineCells + 2 * kMaxTaps;
constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr std::uint32_t kSignals = 2;

// What a table depends on.
struct filter_Key {
  DRV_SIM_SCENARIO_CARRIER signal;
  std::int32_t mode;
  double shapeGain;
  double positionSlope;
  double rbw;
};

// Whether a table's key is that of `signal` in `scenario` at `rbw`: read in
// place, as every point asks.
bool filter_SameKey(const filter_Key& key, const DRV_SIM_SCENARIO& scenario, const DRV_SIM_SCENARIO_CARRIER& signal,
                    double rbw) {
  return (key.signal.frequency == signal.frequency) && (key.signal.amplitude == signal.amplitude) &&
         (key.signal.bandwidth == signal.bandwidth) && (key.signal.nrOfChannels == signal.nrOfChannels) &&
         (key.mode == scenario.mode) && (key.shapeGain == scenario.shapeGain) &&
         (key.positionSlope == scenario.positionSlope) && (key.rbw == rbw);
}

// One signal's filter output: node j at position first + j x step, where
// position p lies at frequency origin + p x scale.
struct filter_Table {
  bool valid;
  filter_Key key;
  double origin;  // Hz
  double scale;   // Hz per position
  double first;
  double step;
  std::uint32_t count;
  std::array<double, kMaxNodes> value;
  std::array<double, kMaxNodes> integral;  // from node 0, in nodes x value
  // The frequencies where the table's constant ends begin: at or below
  // beforeHz a frequency's node is at or before node 0, at or above pastHz
  // at or past the last node. Valid where `bounded`.
  bool bounded;
  double beforeHz;
  double pastHz;
};

std::array<filter_Table, kSignals> sFilterTables{};
// The combined output of both signals at every node of each table, where a
// point's extremes are looked for: the tables stay from point to point, so
// these are worked out once for each pair of tables.
// The largest and smallest of each run of kPeakBlock nodes stand beside
// them, so that a point across many nodes looks at few values; a table with
// a value that is no number has none (the order of the comparisons then
// matters).
constexpr std::uint32_t kPeakBlock = 16;
constexpr std::uint32_t kPeakBlocks = (kMaxNodes + kPeakBlock - 1) / kPeakBlock;
struct filter_Peaks {
  bool valid;
  std::array<std::array<double, kMaxNodes>, kSignals> atNode;
  std::array<bool, kSignals> blocked;
  std::array<std::array<double, kPeakBlocks>, kSignals> blockMaximum;
  std::array<std::array<double, kPeakBlocks>, kSignals> blockMinimum;
};
filter_Peaks sFilterPeaks{};
// Scratch of a table's construction: the fine cells, then the merged
// cells with the ends' power beyond them.
std::array<double, kFineCells> sFilterFine{};
std::array<double, kFineCells + 4 * kMaxTaps> sFilterCells{};

void filter_Build(filter_Table* pTable, const DRV_SIM_SCENARIO& scenario, const filter_Key& key) {
  const DRV_SIM_SCENARIO_CARRIER& signal = key.signal;
  const double h = drv_SimHalfSpan(signal);
  const double q = h / 200.0;
  const double deviationHz = key.rbw / kSqrtTwoPi;
  // The clipped ends: every position before 0 is seen at 0, every one
  // past the shape at 300.
  const double end = 300.0 + drv_SimChannelWidth(scenario, signal);
  const double left = drv_SimShapePower(scenario, signal, -1.0);
  const double right = drv_SimShapePower(scenario, signal, end + 1.0);
  double deviation = deviationHz / q;
  std::uint32_t fineCells = kFineCells;
  double fineStep = end / kFineCells;
  pTable->origin = signal.frequency - h;
  pTable->scale = q;
  if (!(q > 0.0) || !std::isfinite(deviation) || !std::isfinite(end) || !(deviation > 0.0)) {
    // A signal without width steps from one end's power to the other's at
    // its frequency: positions of a sixth of the deviation around it.
    pTable->origin = signal.frequency;
    pTable->scale = deviationHz / kCellsPerDeviation;
    deviation = kCellsPerDeviation;
    fineCells = 0;
    fineStep = 1.0;
  }
  for (std::uint32_t i = 0; i < fineCells; ++i) {
    sFilterFine[i] = drv_SimShapePower(scenario, signal, (i + 0.5) * fineStep);
  }
  // Merged cells and the weights' reach.
  // A filter far wider than the shape merges it into one cell, the
  // right end's power filling the rest.
  const double merge = std::floor(deviation / (kCellsPerDeviation * fineStep));
  const auto perCell = static_cast<std::uint64_t>(std::clamp(merge, 1.0, 1e15));
  const double step = static_cast<double>(perCell) * fineStep;
  const auto cells = static_cast<std::uint32_t>((fineCells + perCell - 1) / perCell);
  const auto taps = static_cast<std::uint32_t>(
      std::clamp(std::ceil(kTapReach * deviation / step), 1.0, static_cast<double>(kMaxTaps)));
  // Cell c of the shape is sFilterCells[c + 2 x taps].
  const std::uint32_t pad = 2 * taps;
  for (std::uint32_t c = 0; c < pad; ++c) {
    sFilterCells[c] = left;
    sFilterCells[pad + cells + c] = right;
  }
  for (std::uint32_t c = 0; c < cells; ++c) {
    const std::uint64_t from = c * perCell;
    const std::uint64_t to = std::min<std::uint64_t>(from + perCell, fineCells);
    double sum = static_cast<double>(from + perCell - to) * right;
    for (std::uint64_t i = from; i < to; ++i) sum += sFilterFine[i];
    sFilterCells[pad + c] = sum / static_cast<double>(perCell);
  }
  std::array<double, kMaxTaps + 1> weight{};
  double total = 0.0;
  for (std::uint32_t k = 0; k <= taps; ++k) {
    const double d = k * step / deviation;
    const double taper = (d <= kSkirt) ? 1.0 : 0.5 * (1.0 + std::cos(kPi * (d - kSkirt) / (kTapReach - kSkirt)));
    weight[k] = (d < kTapReach) ? std::exp(-0.5 * d * d) * taper : 0.0;
    total += (k == 0) ? weight[k] : 2.0 * weight[k];
  }
  // Node j smooths cell j - taps.
  pTable->count = cells + 2 * taps;
  pTable->first = (0.5 - taps) * step;
  pTable->step = step;
  for (std::uint32_t j = 0; j < pTable->count; ++j) {
    const std::uint32_t centre = j + taps;
    double sum = weight[0] * sFilterCells[centre];
    for (std::uint32_t k = 1; k <= taps; ++k) {
      sum += weight[k] * (sFilterCells[centre - k] + sFilterCells[centre + k]);
    }
    pTable->value[j] = sum / total;
  }
  pTable->integral[0] = 0.0;
  for (std::uint32_t j = 1; j < pTable->count; ++j) {
    pTable->integral[j] = pTable->integral[j - 1] + 0.5 * (pTable->value[j - 1] + pTable->value[j]);
  }
  pTable->key = key;
  pTable->valid = true;
}

// A table's position of frequency hz, in nodes from node 0.
double filter_Node(const filter_Table& table, double hz) {
  return ((hz - table.origin) / table.scale - table.first) / table.step;
}

// Finite doubles in their order as unsigned integers, and back.
std::uint64_t filter_Ordered(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  return ((bits & kSign) != 0) ? ~bits : (bits | kSign);
}

double filter_FromOrdered(std::uint64_t ordered) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  return std::bit_cast<double>(((ordered & kSign) != 0) ? (ordered & ~kSign) : ~ordered);
}

// The last finite frequency at which `before` holds (-inf where none does):
// `before` holds from the lowest frequency up to a point and never again.
template <typename Before>
double filter_LastHolding(Before before) {
  constexpr double kMost = std::numeric_limits<double>::max();
  if (!before(-kMost)) return -std::numeric_limits<double>::infinity();
  if (before(kMost)) return kMost;
  std::uint64_t holds = filter_Ordered(-kMost);
  std::uint64_t fails = filter_Ordered(kMost);
  while (fails - holds > 1) {
    const std::uint64_t middle = holds + (fails - holds) / 2;
    if (before(filter_FromOrdered(middle))) {
      holds = middle;
    } else {
      fails = middle;
    }
  }
  return filter_FromOrdered(holds);
}

// A node is a chain of subtractions and divisions by positive numbers, each
// rounded, so it never decreases as the frequency rises: "at or before node
// 0" holds up to a frequency, "at or past the last node" from one on. The
// two frequencies found once per table let a point tell by comparison
// alone whether it sees the constant ends only.
void filter_Bound(filter_Table* pTable) {
  const filter_Table& table = *pTable;
  pTable->bounded = std::isfinite(table.origin) && std::isfinite(table.first) && (table.scale > 0.0) &&
                    std::isfinite(table.scale) && (table.step > 0.0) && std::isfinite(table.step);
  pTable->beforeHz = -std::numeric_limits<double>::infinity();
  pTable->pastHz = std::numeric_limits<double>::infinity();
  if (!pTable->bounded) return;
  const double last = table.count - 1;
  pTable->beforeHz = filter_LastHolding([&table](double hz) { return !(filter_Node(table, hz) > 0.0); });
  const double notPast = filter_LastHolding([&table, last](double hz) { return !(filter_Node(table, hz) >= last); });
  pTable->pastHz = std::nextafter(notPast, std::numeric_limits<double>::infinity());
}

const filter_Table& filter_TableFor(std::uint32_t i, const DRV_SIM_SCENARIO& scenario, double rbw) {
  filter_Table& table = sFilterTables[i];
  if (!table.valid || !filter_SameKey(table.key, scenario, scenario.signal[i], rbw)) {
    const filter_Key key{scenario.signal[i], scenario.mode, scenario.shapeGain, scenario.positionSlope, rbw};
    filter_Build(&table, scenario, key);
    filter_Bound(&table);
    sFilterPeaks.valid = false;
  }
  return table;
}

double filter_Value(const filter_Table& table, double node) {
  const std::uint32_t last = table.count - 1;
  if (!(node > 0.0)) return table.value[0];
  if (node >= last) return table.value[last];
  const auto j = static_cast<std::uint32_t>(node);
  const double t = node - j;
  return table.value[j] + t * (table.value[j + 1] - table.value[j]);
}

// The integral from node 0 to `node`, the ends' values continued beyond.
double filter_Integral(const filter_Table& table, double node) {
  const std::uint32_t last = table.count - 1;
  if (!(node > 0.0)) return node * table.value[0];
  if (node >= last) return table.integral[last] + (node - last) * table.value[last];
  const auto j = static_cast<std::uint32_t>(node);
  const double t = node - j;
  return table.integral[j] + t * (table.value[j] + 0.5 * t * (table.value[j + 1] - table.value[j]));
}

// The mean output between two nodes a <= b.
double filter_Mean(const filter_Table& table, double a, double b) {
  const double last = table.count - 1;
  if (!(b > a)) return filter_Value(table, a);
  if (b <= 0.0) return table.value[0];
  if (a >= last) return table.value[table.count - 1];
  return (filter_Integral(table, b) - filter_Integral(table, a)) / (b - a);
}

using filter_Tables = std::array<const filter_Table*, kSignals>;

// Whether a point whose ends lie at nodes a <= b, its sample at s, sees the
// table's constant ends only: both ends and the sample at or before node 0,
// or at or past the last node. The output is then that end's value
// throughout, and so is its mean.
bool filter_Flat(const filter_Table& table, double a, double b, double s) {
  const double last = table.count - 1;
  const bool before = !(a > 0.0) && !(b > 0.0) && !(s > 0.0);
  const bool past = (a >= last) && (b >= last) && (s >= last);
  return before || past;
}

// The output at frequency hz: the root of the sum of the signals' squares.
double filter_Combined(const filter_Tables& tables, double hz) {
  double squares = 0.0;
  for (const filter_Table* pTable : tables) {
    const double v = filter_Value(*pTable, filter_Node(*pTable, hz));
    squares += v * v;
  }
  return std::sqrt(squares);
}

// The frequency of a table's node.
double filter_NodeHz(const filter_Table& table, std::uint32_t node) {
  return table.origin + (table.first + static_cast<double>(node) * table.step) * table.scale;
}

const filter_Peaks& filter_PeaksFor(const filter_Tables& tables) {
  if (!sFilterPeaks.valid) {
    for (std::uint32_t i = 0; i < kSignals; ++i) {
      const filter_Table& table = *tables[i];
      auto& atNode = sFilterPeaks.atNode[i];
      bool numbers = true;
      for (std::uint32_t node = 0; node < table.count; ++node) {
        atNode[node] = filter_Combined(tables, filter_NodeHz(table, node));
        numbers = numbers && !std::isnan(atNode[node]);
      }
      sFilterPeaks.blocked[i] = numbers;
      for (std::uint32_t block = 0; numbers && block * kPeakBlock < table.count; ++block) {
        const std::uint32_t from = block * kPeakBlock;
        const std::uint32_t to = std::min(from + kPeakBlock, table.count);
        sFilterPeaks.blockMaximum[i][block] = *std::max_element(&atNode[from], &atNode[0] + to);
        sFilterPeaks.blockMinimum[i][block] = *std::min_element(&atNode[from], &atNode[0] + to);
      }
    }
    sFilterPeaks.valid = true;
  }
  return sFilterPeaks;
}

// Takes the outputs at nodes from..to (inclusive) of table i into the
// extremes.
void filter_NodeExtremes(const filter_Peaks& peaks, std::uint32_t i, std::uint32_t from, std::uint32_t to,
                         double* pMaximum, double* pMinimum) {
  const auto& atNode = peaks.atNode[i];
  double maximum = *pMaximum;
  double minimum = *pMinimum;
  std::uint32_t node = from;
  if (peaks.blocked[i]) {
    for (; node <= to && node % kPeakBlock != 0; ++node) {
      maximum = std::max(maximum, atNode[node]);
      minimum = std::min(minimum, atNode[node]);
    }
    for (; node + kPeakBlock - 1 <= to; node += kPeakBlock) {
      maximum = std::max(maximum, peaks.blockMaximum[i][node / kPeakBlock]);
      minimum = std::min(minimum, peaks.blockMinimum[i][node / kPeakBlock]);
    }
  }
  for (; node <= to; ++node) {
    maximum = std::max(maximum, atNode[node]);
    minimum = std::min(minimum, atNode[node]);
  }
  *pMaximum = maximum;
  *pMinimum = minimum;
}

// The tables as the last point of the active scenario checked them, with
// the scenario's change count and the RBW then: while neither moved, the
// tables are that scenario's and need no check.
struct filter_Checked {
  bool valid;
  std::uint32_t changes;
  double rbw;
};
filter_Checked sFilterChecked{false, 0, 0.0};

drv_SimSpectral filter_Point(const DRV_SIM_SCENARIO& scenario, bool checked, double rbw, double pointHz,
                             double nextPointHz, std::uint32_t sampleIndex) {
  const double fromHz = std::min(pointHz, nextPointHz);
  const double toHz = std::max(pointHz, nextPointHz);
  const double sampleHz = pointHz + (nextPointHz - pointHz) * sampleIndex / DRV_SIM_SUBSAMPLES;
  filter_Tables tables{};
  for (std::uint32_t i = 0; i < kSignals; ++i) {
    tables[i] = checked ? &sFilterTables[i] : &filter_TableFor(i, scenario, rbw);
  }
  // Most points of a sweep lie where every table has reached one of its
  // constant ends: the output there is the ends' values, told by comparing
  // the point's frequencies with each table's bounds (the frequencies'
  // nodes would tell the same).
  const double lowHz = std::min(fromHz, sampleHz);
  const double highHz = std::max(toHz, sampleHz);
  // A sample position that is no number leaves the nodes to decide.
  bool ends = !std::isnan(sampleHz);
  double endSquares = 0.0;
  for (std::uint32_t i = 0; ends && (i < kSignals); ++i) {
    const filter_Table& table = *tables[i];
    double v = 0.0;
    if (table.bounded && (highHz <= table.beforeHz)) {
      v = table.value[0];
    } else if (table.bounded && (lowHz >= table.pastHz)) {
      v = table.value[table.count - 1];
    } else {
      ends = false;
    }
    endSquares += v * v;
  }
  if (ends) {
    const double v = std::sqrt(endSquares);
    return {v, v, v, v};
  }
  // Each table's positions of the point's ends and of its sample.
  std::array<double, kSignals> a{};
  std::array<double, kSignals> b{};
  std::array<double, kSignals> s{};
  bool flat = true;
  for (std::uint32_t i = 0; i < kSignals; ++i) {
    const filter_Table& table = *tables[i];
    a[i] = filter_Node(table, fromHz);
    b[i] = filter_Node(table, toHz);
    s[i] = filter_Node(table, sampleHz);
    flat = flat && filter_Flat(table, a[i], b[i], s[i]);
  }
  const auto at = [&tables](const std::array<double, kSignals>& nodes) {
    double squares = 0.0;
    for (std::uint32_t i = 0; i < kSignals; ++i) {
      const double v = filter_Value(*tables[i], nodes[i]);
      squares += v * v;
    }
    return std::sqrt(squares);
  };
  drv_SimSpectral out{};
  out.maximum = at(a);
  if (flat) {
    // Every output and every mean across the point is its end's value.
    return {out.maximum, out.maximum, out.maximum, out.maximum};
  }
  out.minimum = out.maximum;
  const double atTo = at(b);
  out.maximum = std::max(out.maximum, atTo);
  out.minimum = std::min(out.minimum, atTo);
  const filter_Peaks& peaks = filter_PeaksFor(tables);
  double meanSquares = 0.0;
  for (std::uint32_t i = 0; i < kSignals; ++i) {
    const filter_Table& table = *tables[i];
    const double mean = filter_Mean(table, a[i], b[i]);
    meanSquares += mean * mean;
    // The nodes inside the range, where the line segments turn.
    const double firstNode = std::max(std::floor(a[i]) + 1.0, 0.0);
    const double lastNode = std::min(std::ceil(b[i]) - 1.0, static_cast<double>(table.count - 1));
    if (!(firstNode <= lastNode)) continue;
    filter_NodeExtremes(peaks, i, static_cast<std::uint32_t>(firstNode), static_cast<std::uint32_t>(lastNode),
                        &out.maximum, &out.minimum);
  }
  out.sample = at(s);
  out.mean = std::sqrt(meanSquares);
  return out;
}

}  // namespace

void drv_SimResetFilter() {
  for (filter_Table& table : sFilterTables) table.valid = false;
  sFilterPeaks.valid = false;
  sFilterChecked.valid = false;
}

drv_SimSpectral drv_SimFilteredPoint(const DRV_SIM_SCENARIO& scenario, double rbw, double pointHz,
                                     double nextPointHz, std::uint32_t sampleIndex) {
  // The tables may become another scenario's.
  sFilterChecked.valid = false;
  return filter_Point(scenario, false, rbw, pointHz, nextPointHz, sampleIndex);
}

drv_SimSpectral drv_SimFilteredActivePoint(double rbw, double pointHz, double nextPointHz,
                                           std::uint32_t sampleIndex) {
  const std::uint32_t changes = DRV_SimGetSignalChangeCount();
  const bool checked = sFilterChecked.valid && (sFilterChecked.changes == changes) && (sFilterChecked.rbw == rbw);
  const drv_SimSpectral out = filter_Point(drv_SimActiveScenario(), checked, rbw, pointHz, nextPointHz, sampleIndex);
  sFilterChecked = {true, changes, rbw};
  return out;
}
