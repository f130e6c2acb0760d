// bam_testing.h - the battery model as a new process finds it, for tests
// that start the firmware more than once in one process.
#pragma once

namespace bam_testing {

// The model's storage without its magic word: the next BAM_Startup resets
// the model (a quarter of the full capacity), as at the first start.
void ForgetModel();

}  // namespace bam_testing
