// idh_itt_local.h - the test records and bodies of the test menu "IDH".
#pragma once

#include <cstdint>

#include "dob.h"
#include "idb.h"

inline constexpr IDB_TRACE_CODE IDHITT_TRACE_CODE = 0x0400;

// A test consumer (ids 1 and 2).
struct IDHITT_CONSUMER {
  std::uint8_t id;
  DOB_HANDLE hObject;
  std::uint8_t link;  // the consumer link the synchronous bodies wait on
  std::uint8_t counter;
  std::uint8_t verbose;
};

// A test producer (ids 1 and 2); it runs until `stop` is set.
struct IDHITT_PRODUCER {
  std::uint8_t id;
  DOB_HANDLE hObject;
  std::uint8_t counter;
  std::uint8_t stop;
};

enum IDHITT_BODY : std::uint8_t {
  IDHITT_BODY_CONSUMER_FUNCTION,
  IDHITT_BODY_PRODUCER_CONSUMER_FUNCTION,
  IDHITT_BODY_ASYNC_CONSUMER,
  IDHITT_BODY_SYNC_CONSUMER,
  IDHITT_BODY_SYNC_PRODUCER_CONSUMER,
  IDHITT_BODY_PRODUCER,
};

// The address a script holds for a test body.
const void* idhitt_Body(IDHITT_BODY body);

// The record of test id 1 or 2, or null for another id.
IDHITT_CONSUMER* idhitt_ConsumerById(std::uint8_t id);
IDHITT_PRODUCER* idhitt_ProducerById(std::uint8_t id);
// The record at `pAddress`, or null when it is none of them.
IDHITT_CONSUMER* idhitt_Consumer(const void* pAddress);
IDHITT_PRODUCER* idhitt_Producer(const void* pAddress);

// Clears the consuming and producing flags.
void idhitt_ResetFlags();
