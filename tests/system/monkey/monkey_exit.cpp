// monkey_exit.cpp - the end of a run of monkey_exit.h.
#include "monkey_exit.h"

#include <array>
#include <optional>

#include "apl.h"
#include "firmware_core.h"
#include "sim_window.h"

namespace monkey {
namespace {

// Stores a cable and a dataset over the remote line, reads the lists back, plays some browsing,
// may leave a command unfinished, and then runs the exit and looks for the files it wrote. The
// lists are read before the unfinished command goes out, because the line must stand at the start
// of a command for LD and LK. A failed step returns at once with its reason in the result.
constexpr std::array<const char*, 2> kSavedFiles{"cable.bin", "dset.bin"};
constexpr const char* kListsSeparator = "\n--\n";
// Headers whose parameter line the command then waits for.
constexpr std::array<const char*, 6> kWaitingHeaders{"WD\r", "PD\r", "PK\r", "GW\r", "QD\r", "EM\r"};
// Within the line reader's 10 s, so a half-sent command still waits.
constexpr int kLongestPause = 9500;

// The answer after "0" CR, or nothing.
std::optional<std::string> Listed(MemoryLine& line, const char* pCommand) {
  // Two CRs make a whole answer, the status and the list: "0\r0\r" comes back as "0\r", without
  // the status.
  std::string answer = line.Exchange(pCommand, 2, 10000);
  if (answer.rfind("0\r", 0) != 0) return std::nullopt;
  return answer.substr(2);
}

}  // namespace

bool ReadLists(MemoryLine& line, StoredLists& lists) {
  line.Exchange("\r", 1, 2000);
  std::optional<std::string> datasets = Listed(line, "LD\r");
  std::optional<std::string> cables = Listed(line, "LK\r");
  // The caller's lists stay untouched unless both answers came.
  if (!datasets || !cables) return false;
  lists = {*datasets, *cables};
  return true;
}

std::string ToText(const StoredLists& lists) {
  return lists.datasets + kListsSeparator + lists.cables;
}

StoredLists FromText(const std::string& text) {
  // Splits at the first separator: "0\r\n--\n1,X\r" gives datasets "0\r" and cables "1,X\r". Text
  // without a separator gives two empty lists.
  const std::size_t at = text.find(kListsSeparator);
  if (at == std::string::npos) return {};
  return {text.substr(0, at), text.substr(at + std::string(kListsSeparator).size())};
}

ExitResult StoreAndExit(Random& random, MemoryLine& line, CommandLines& commands,
                        EventStream& stream, const std::filesystem::path& flash,
                        const std::optional<ExitPlan>& plan) {
  ExitResult result;
  // The last stores of the run; a full pool or table answers "3" and
  // stores nothing, which the lists then show.
  line.Exchange("\r", 1, 2000);
  const std::string cable = commands.Cable();
  const std::string dataset = commands.Dataset(true);
  const std::string cableAnswer = line.Exchange(cable, 2, 10000);
  const std::string datasetAnswer = line.Exchange(dataset, 2, 10000);
  if (cableAnswer != "0\r0\r" && cableAnswer != "0\r3\r") {
    result.failure = "PK answered " + Shown(cableAnswer) + " to " + Shown(cable);
    return result;
  }
  if (datasetAnswer != "0\r0\r" && datasetAnswer != "0\r3\r") {
    result.failure = "PD answered " + Shown(datasetAnswer) + " to " + Shown(dataset);
    return result;
  }
  if (!ReadLists(line, result.lists)) {
    result.failure = "LD or LK not answered before the exit";
    return result;
  }

  // Screens open at the exit, and a command the client may not finish.
  const int keys = random.Uniform(0, 4);
  for (int i = 0; i < keys; ++i) stream.PlayBrowsing();
  std::string pending;
  // A plan selects case 3, outside the bounds of the draw, and skips the draw; the default case
  // leaves nothing pending.
  switch (plan ? 3 : random.Uniform(0, 2)) {
    case 0: {
      const std::string whole = commands.Any(APL_STATE_ON);
      // The bounds send at least one byte and hold back at least the last: for "ID\r" they are 1
      // and 2.
      pending = whole.substr(0, static_cast<std::size_t>(random.Uniform(1, static_cast<int>(whole.size()) - 1)));
      line.Send(pending);
      break;
    }
    case 1:
      pending = random.Pick(kWaitingHeaders);
      line.Send(pending);
      break;
    case 3:
      pending = plan->pending;
      line.Send(pending);
      break;
    default:
      break;
  }
  line.Run(plan ? plan->pauseMs : static_cast<std::uint32_t>(random.Uniform(0, kLongestPause)));

  // Waits that the exit makes through the window pump let firmware time pass on this line. The
  // lambda holds a reference to the line, so the pump is taken out again right after the exit.
  SIM_SetWindowPump([&line](std::uint32_t ms) { line.Run(ms); });
  const fwhost::ExitSave save = fwhost::StopTasksAndSave();
  SIM_SetWindowPump(nullptr);
  result.pending = Shown(pending);
  const std::string waiting =
      pending.empty() ? std::string() : " (a command waited for the client: " + result.pending + ")";
  if (!save.saved) {
    result.failure = "the exit saved nothing: " + save.failure + waiting;
    return result;
  }
  for (const char* pName : kSavedFiles) {
    // Only the files' existence is checked here; their contents are compared by the process that
    // reloads them.
    if (!std::filesystem::exists(flash / pName)) {
      result.failure = std::string("the exit wrote no ") + pName + waiting;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace monkey
