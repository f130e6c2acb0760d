// lib_testing.h - helpers of the LIB unit tests.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// A failed firmware assertion ends the process with code 1 after printing
// its text; the text is matched as a plain substring.
#define EXPECT_ASSERTION(statement, text) \
  EXPECT_EXIT(statement, testing::ExitedWithCode(1), testing::HasSubstr(text))
