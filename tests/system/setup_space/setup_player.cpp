// setup_player.cpp - the player of setup_player.h.
#include "setup_player.h"

#include <array>

#include "apl.h"
#include "setup_oracle.h"

namespace setup_space {
namespace {

// A command's answer comes within this; CV's at once.
constexpr std::uint32_t kAnswerMs = 15000;
// The time the line runs after a QD. Its answer is read when this is over, not at a certain CR, as
// binary blocks may hold CR bytes themselves.
constexpr std::uint32_t kQueryMs = 5000;

// Type 1 gives "PS", CR, "#0", then 0x99 0x00 0x01 0x01 0x01 and CR: the id 25 with the last mark,
// the length 1, the type and its sum.
std::string TypeLine(int type) {
  return "PS\r" + SequenceBytes({Block{25, std::string(1, static_cast<char>(type))}}) + "\r";
}

}  // namespace

// A command's acknowledge "0" and then its result; a refused command has
// its acknowledge alone. Nothing when either does not come.
std::optional<std::string> Player::Answer(const std::string& line) {
  std::string answer = mLine.Exchange(line, 1, kAnswerMs);
  if (answer.find('\r') == std::string::npos) return std::nullopt;
  // Anything but an acknowledge "0" is the whole answer, such as "2".
  if (answer.rfind("0\r", 0) != 0) return answer.substr(0, answer.find('\r'));
  answer.erase(0, 2);
  // The result may have come together with the acknowledge; only otherwise is it waited for.
  if (answer.find('\r') == std::string::npos) answer += mLine.Await(1, kAnswerMs);
  if (answer.find('\r') == std::string::npos) return std::nullopt;
  return answer.substr(0, answer.find('\r'));
}

// Must succeed before Play is used with datasets, since the records that a PD carries are
// collected here.
std::optional<std::string> Player::Prepare() {
  mLine.Exchange("WD\r2010,6,15\r", 2, kAnswerMs);
  mLine.Exchange("WT\r12,0,0\r", 2, kAnswerMs);
  // The type whose QD gives the records, and the types that carry the same.
  struct Source {
    int type;
    std::array<int, 3> types;
  };
  // Each list has three places, so the sensor fills its own with 3 three times.
  static constexpr std::array<Source, 3> kSources{{{1, {1, 2, 6}}, {4, {4, 5, 0}}, {3, {3, 3, 3}}}};
  for (const Source& source : kSources) {
    const std::optional<std::string> typeAnswer = Answer(TypeLine(source.type));
    // An empty optional also differs from "0", so a missing answer ends here as well.
    if (typeAnswer != "0") return "PS of the type " + std::to_string(source.type) + " answered " + typeAnswer.value_or("nothing");
    mLine.Run(1000);
    // Drops what came meanwhile, so that the text taken after QD begins with its own acknowledges.
    mLine.TakeReceived();
    mLine.Send("QD\r''\r");
    mLine.Run(kQueryMs);
    const std::string answer = mLine.TakeReceived();
    std::optional<DatasetAnswer> dataset;
    // The four bytes "0", CR, "0", CR are the two acknowledges; the dataset starts behind them.
    if (answer.rfind("0\r0\r", 0) == 0) dataset = ReadDatasetAnswer(std::string_view(answer).substr(4));
    if (!dataset) return "QD '' sent no dataset in the type " + std::to_string(source.type);
    for (const int type : source.types) {
      if (type != 0 || source.type == 4) mRecords.byType[static_cast<std::size_t>(type)] = dataset->records;
    }
  }
  // An empty entry makes DatasetRecords::For fall back to the records of type 1.
  mRecords.byType[0].clear();
  if (Answer(TypeLine(1)) != "0") return "PS back to the spectrum refused";
  mLine.Run(1000);
  return Check("the preparation");
}

std::optional<std::string> Player::Check(const std::string& what) {
  // Leftovers of the step must not be mixed with the answer to CV.
  mLine.TakeReceived();
  mLine.Send("CV\r");
  if (mLine.AwaitText("1993.0\r", kAnswerMs).find("1993.0\r") == std::string::npos) {
    return "after " + what + " the firmware does not answer CV";
  }
  // ON/OFF is pressed only when the instrument is not on; pressing it regardless would act on a
  // running one.
  if (APL_GetState() != APL_STATE_ON && !mUi.PressOnOff(APL_STATE_ON)) {
    return "after " + what + " the instrument does not switch on again";
  }
  if (std::optional<std::string> outside = LiveSetupOutsideItsType()) return "after " + what + " " + *outside;
  return std::nullopt;
}

std::optional<std::string> Player::Play(const Step& step, Counts& counts) {
  // Counted before the line is sent, while the live type is still the one the step meets.
  counts.Sent(step, LiveType());
  const std::string line = StepLine(step, mRecords);
  const std::optional<std::string> answer = Answer(line);
  if (!answer) return "the step's " + line.substr(0, 2) + " was not answered";
  counts.Answered(*answer);
  for (const std::uint8_t key : step.keys) mUi.Press(key);
  mLine.Run(step.sweepMs);
  if (std::optional<std::string> failure = Check("the step")) return failure;
  // The state after the keys and the sweep, entered only for a step that passed its checks.
  counts.Reached(LiveState());
  return std::nullopt;
}

}  // namespace setup_space
