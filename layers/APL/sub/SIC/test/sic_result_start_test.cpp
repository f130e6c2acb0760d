// sic_result_start_test.cpp - the result queries while the live setup names
// a measurement type that does not run yet. At the start the instrument is
// on and its setup names the type about to start before the notification
// pass has started it; a command that holds "ISM_Sema" keeps the pass from
// running, so a test body in "CPLMTASK" sees that state for as long as it
// runs. The queries answer as for no measurement (or for the type that
// runs), and the firmware runs on.
#include <gtest/gtest.h>

#include "imc_manager.h"
#include "imc_settings.h"
#include "sic_line_testing.h"

namespace {

class SicResultAtStart : public sic_test::RemoteLine {
 protected:
  // The block id of the record a QM answer carries (after "0" CR "#0").
  static int RecordId(const std::string& answer) {
    if (answer.size() < 5 || answer.substr(0, 4) != std::string("0\r#0")) return -1;
    return static_cast<std::uint8_t>(answer[4]) & 0x7F;
  }
};

constexpr int kMarkerId = 11;

TEST_F(SicResultAtStart, QueriesBeforeTheFirstTypeRunsAnswerAsForNoMeasurement) {
  // Nothing runs: the state before the first type is started.
  RunInCommandTask([] { IMC_msSetMeasurementType(MEASUREMENT_NON); });
  ASSERT_TRUE(mUi->Settle());
  ASSERT_EQ(IMC_GetActiveMeasurementType(), MEASUREMENT_NON);
  struct Query {
    void (*handler)();
    std::string line;
    std::string answer;
  };
  const Query queries[] = {
      {SIC_CplQM, "", "0\r\r"},       // no result object: only CR after the "0"
      {SIC_CplQW, "'A'\r", "0\r2\r"}, // no trace
      {SIC_CplQW, "'R'\r", "0\r2\r"}, // no memory trace
      {SIC_CplQD, "''\r", "0\r2\r"},  // no measurement to send
  };
  for (const Query& query : queries) {
    const std::string answer = RunInCommandTask(
        [&] {
          // The type about to start, as the switch-on writes it.
          IMC_msSetMeasurementType(MEASUREMENT_SPA);
          EXPECT_EQ(IMC_GetActiveMeasurementType(), MEASUREMENT_NON);
          query.handler();
          IMC_msSetMeasurementType(MEASUREMENT_NON);
        },
        query.line);
    EXPECT_EQ(answer, query.answer) << query.line;
  }
  // The spectrum started, QM sends its marker record.
  RunInCommandTask([] { IMC_msSetMeasurementType(MEASUREMENT_SPA); });
  ASSERT_TRUE(mUi->Settle());
  EXPECT_EQ(IMC_GetActiveMeasurementType(), MEASUREMENT_SPA);
  EXPECT_EQ(RecordId(Exchange("QM\r", 2)), kMarkerId);
}

// A type written into the live setup by a command (PS does so) runs only
// after the command: QM sends the object of the type that runs.
TEST_F(SicResultAtStart, QmSendsTheObjectOfTheRunningTypeWhenTheSetupNamesAnother) {
  const std::string answer = RunInCommandTask([] {
    IMC_msSetMeasurementType(MEASUREMENT_PWS);
    SIC_CplQM();
  });
  EXPECT_EQ(RecordId(answer), kMarkerId);
  ASSERT_TRUE(mUi->Settle());
  EXPECT_EQ(IMC_GetActiveMeasurementType(), MEASUREMENT_PWS);
}

}  // namespace
