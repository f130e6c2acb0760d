// fuzz_store_services.h - the services the store search stands on (start-up
// pools, assertions, clock, file systems, store devices), started once per
// process on the virtual clock over the data root, whose flash holds the
// generated UI stores. Targets call the store search from their own thread
// afterwards, as the services' tests do.
#pragma once

namespace kvx_fuzz {

void StartStoreServices();

}  // namespace kvx_fuzz
