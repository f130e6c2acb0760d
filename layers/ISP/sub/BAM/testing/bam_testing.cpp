// bam_testing.cpp - the door to the battery model's storage for tests.
#include "bam_testing.h"

#include "bam_local.h"

namespace bam_testing {

void ForgetModel() { bam_Model() = BAM_MODEL{}; }

}  // namespace bam_testing
