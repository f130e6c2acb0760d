// itt_vars_test.cpp - more argument types and the test variables that pass
// values from one command to the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_text.h"
#include "itt.h"

namespace {

// Messages in the order they were put out; most tests compare the complete list at their end, so
// it also proves which calls failed silently.
std::vector<std::string> gOutput;
void Capture(const char* pText) { gOutput.emplace_back(pText); }

// Lets a capturing lambda act as the command, since the constexpr menu table takes only a plain
// function.
std::function<int()> gHandler;
int RunHandler() { return gHandler(); }
constexpr ITT_MENU_ITEM kItems[] = {{RunHandler, "run", "run the handler"},
                                    {nullptr, nullptr, nullptr}};
constexpr ITT_MENU kMenu{kItems, "T", "Main Functions"};

// Runs each test with one menu and no variables. Variables outlive a command line, as these tests
// rely on, so without the reset in SetUp a name could still exist from an earlier test with
// another type.
class IttVariables : public testing::Test {
 protected:
  void SetUp() override {
    gOutput.clear();
    HostSetTextSink(Capture);
    ITT_ResetMenus();
    ITT_AddMenu(&kMenu);
    ITT_ResetVariables();
  }
  void TearDown() override { HostSetTextSink(nullptr); }

  // Runs "T run <arguments>" with `handler`; returns its result.
  static int Run(const std::string& arguments, std::function<int()> handler) {
    // The handler stays stored after the run, with references to the caller's locals; it must not
    // be run again once those are gone, so each run sets a new one.
    gHandler = std::move(handler);
    return ITT_RunCommandLine(("T run " + arguments).c_str());
  }
  // Writes to the variable that argument 1 names; the number to write comes from the handler and
  // not from the command line.
  static int SetInt32(const std::string& argument, std::int32_t value) {
    return Run(argument, [=] { return ITT_SetParameter(ITT_PT_INT32, 1, &value); });
  }
  static int GetInt32(const std::string& argument, std::int32_t* pValue) {
    return Run(argument, [=] { return ITT_GetParameter(ITT_PT_INT32, 1, pValue); });
  }
};

TEST_F(IttVariables, MoreArgumentTypes) {
  std::int32_t int32 = 0;
  EXPECT_EQ(GetInt32("-2147483647", &int32), 0);
  EXPECT_EQ(int32, -2147483647);
  EXPECT_EQ(GetInt32("2147483647", &int32), 0);
  // One above the largest INT32; it fails without a message, so it has no line in the list below.
  EXPECT_EQ(GetInt32("2147483648", &int32), 1);
  // Starts as neither 0 nor 1, so the 1 expected below must have been written by the conversion.
  std::uint8_t flag = 9;
  EXPECT_EQ(Run("true", [&] { return ITT_GetParameter(ITT_PT_BOOLEAN, 1, &flag); }), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Run("YES", [&] { return ITT_GetParameter(ITT_PT_BOOLEAN, 1, &flag); }), 1);
  std::uint32_t status = 7;
  EXPECT_EQ(Run("error", [&] { return ITT_GetParameter(ITT_PT_STATUS, 1, &status); }), 0);
  EXPECT_EQ(status, 1u);
  EXPECT_EQ(Run("-5", [&] { return ITT_GetParameter(ITT_PT_STATUS, 1, &status); }), 1);
  void* pointer = &status;
  EXPECT_EQ(Run("null", [&] { return ITT_GetParameter(ITT_PT_POINTER, 1, &pointer); }), 0);
  EXPECT_EQ(pointer, nullptr);
  // The word "null" converts, but an address typed as a number is refused.
  EXPECT_EQ(Run("0x1000", [&] { return ITT_GetParameter(ITT_PT_POINTER, 1, &pointer); }), 1);
  char ch = 0;
  EXPECT_EQ(Run("xyz", [&] { return ITT_GetParameter(ITT_PT_CHAR, 1, &ch); }), 0);
  EXPECT_EQ(ch, 'x');
  float value = 0;
  EXPECT_EQ(Run("2.5e1", [&] { return ITT_GetParameter(ITT_PT_FLOAT32, 1, &value); }), 0);
  EXPECT_EQ(value, 25.0f);
  void* pData = nullptr;
  std::uint16_t size = 0;
  // This type takes only a variable. Plain text such as "abc" is reported as an unknown parameter
  // type, with the type's number 15.
  EXPECT_EQ(Run("abc", [&] { return ITT_GetParameter(ITT_PT_VARIABLE, 1, &pData, &size); }), 1);
  EXPECT_THAT(gOutput, testing::ElementsAre("!Error: Unknown BOOLEAN YES.",
                                            "!Error: Invalid or user defined status -5.",
                                            "!Error: Illegal pointer 0x1000.",
                                            "!Error: Unknown parameter type 15."));
}

TEST_F(IttVariables, MarkersDecideWhoMayReadAndWrite) {
  std::int32_t value = 0;
  // The markers are not part of the name: @>h, @h, @h> and @>h> all reach the variable h. '>'
  // before the name allows only writing, '>' after it only reading, and both or neither allow
  // both.
  EXPECT_EQ(SetInt32("@>h", -42), 0);
  EXPECT_EQ(GetInt32("@>h", &value), 1);
  EXPECT_EQ(GetInt32("@h", &value), 0);
  EXPECT_EQ(value, -42);
  // Cleared so that the -42 expected next must come from the new read.
  value = 0;
  EXPECT_EQ(GetInt32("@h>", &value), 0);
  EXPECT_EQ(value, -42);
  EXPECT_EQ(GetInt32("@>h>", &value), 0);
  // Refused, so the variable keeps -42 until the next line stores 5.
  EXPECT_EQ(SetInt32("@h>", 1), 1);
  EXPECT_EQ(SetInt32("@>h>", 5), 0);
  EXPECT_EQ(GetInt32("@h", &value), 0);
  EXPECT_EQ(value, 5);
  // An argument without '@' makes the write a successful no-op, so a command can offer a result
  // that the caller doesn't want to keep.
  EXPECT_EQ(SetInt32("plain", 1), 0);  // no variable: left alone
  EXPECT_THAT(gOutput,
              testing::ElementsAre("; ITT Error: Can not read from an output defined variable (@>h)",
                                   "; ITT Error: Can not write to an input defined variable (@h>)"));
}

TEST_F(IttVariables, NamesTypesAndSizes) {
  // 32 characters are the longest name; the same name with an "x" added, 33 in all, is refused.
  const std::string name32(32, 'n');
  std::int32_t value = 0;
  EXPECT_EQ(SetInt32("@" + name32, 7), 0);
  EXPECT_EQ(GetInt32("@" + name32, &value), 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(SetInt32("@" + name32 + "x", 7), 1);
  EXPECT_EQ(SetInt32("@bad-name", 7), 1);
  EXPECT_EQ(GetInt32("@missing", &value), 1);
  EXPECT_EQ(GetInt32("@H", &value), 1);  // names keep their case
  std::int16_t small = 3;
  // The first write fixed the type as INT32, so an INT16 is refused although its value would fit.
  EXPECT_EQ(Run("@" + name32, [&] { return ITT_SetParameter(ITT_PT_INT16, 1, &small); }), 1);
  const std::string invalid = "; ITT Error: Variable does not exist or invalid variable name";
  EXPECT_THAT(gOutput, testing::ElementsAre(
                           invalid, invalid, invalid, invalid,
                           "; ITT Error: Requested type and variable type are not the same"));
}

TEST_F(IttVariables, FloatsOfDoubleWidthAndEnumerationsAreNotStored) {
  const double wide = 1.5;
  const std::uint32_t keyword = 2;
  EXPECT_EQ(Run("@d", [&] { return ITT_SetParameter(ITT_PT_FLOAT64, 1, &wide); }), 1);
  EXPECT_EQ(Run("@e", [&] { return ITT_SetParameter(ITT_PT_ENUMERATION, 1, &keyword); }), 1);
  std::uint32_t value = 0;
  // The refused write above created nothing, so the name is still free and takes the type UINT32
  // here.
  EXPECT_EQ(Run("@e", [&] { return ITT_SetParameter(ITT_PT_UINT32, 1, &keyword); }), 0);
  static constexpr ITT_KEYWORD kTable[] = {{"A", 2}, {"", 0}};
  // Refused for its type, even though the stored 2 has a keyword in the table.
  EXPECT_EQ(Run("@e", [&] { return ITT_GetParameter(ITT_PT_ENUMERATION, 1, &value, kTable); }), 1);
  // Shows that the refused FLOAT64 write left no variable behind.
  EXPECT_EQ(Run("@d", [&] { return ITT_GetParameter(ITT_PT_UINT32, 1, &value); }), 1);
  EXPECT_THAT(gOutput, testing::ElementsAre(
                           "; ITT Error: Unkown type", "; ITT Error: Unkown type",
                           "; ITT Error: Unkown type",
                           "; ITT Error: Variable does not exist or invalid variable name"));
}

TEST_F(IttVariables, StringsPointersAndReferences) {
  const std::string longText(200, 'x');
  // The write succeeds although the text is cut: a string variable has 128 bytes, so 127 of the
  // 200 characters and the terminator remain.
  EXPECT_EQ(Run("@s", [&] { return ITT_SetParameter(ITT_PT_STRING, 1, longText.c_str()); }), 0);
  char buffer[10];
  EXPECT_EQ(Run("@s", [&] { return ITT_GetParameter(ITT_PT_STRING, 1, buffer, sizeof buffer); }),
            0);
  // Reading cuts as for a typed argument: the buffer's 10 bytes less two give 8 characters.
  EXPECT_STREQ(buffer, "xxxxxxxx");
  void* pData = nullptr;
  std::uint16_t size = 0;
  // Gives an address and a size instead of filling a buffer of the caller, and works on a variable
  // that was stored as a string.
  EXPECT_EQ(Run("@s", [&] { return ITT_GetParameter(ITT_PT_VARIABLE, 1, &pData, &size); }), 0);
  EXPECT_EQ(size, 128u);
  EXPECT_EQ(std::strlen(static_cast<const char*>(pData)), 127u);

  int target = 0;
  void* pointer = &target;
  // The value stored is the pointer itself, so the call gets the address of the pointer variable.
  EXPECT_EQ(Run("@p", [&] { return ITT_SetParameter(ITT_PT_POINTER, 1, &pointer); }), 0);
  void* readBack = nullptr;
  EXPECT_EQ(Run("@p", [&] { return ITT_GetParameter(ITT_PT_POINTER, 1, &readBack); }), 0);
  EXPECT_EQ(readBack, &target);

  const std::uint8_t record[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Run("@r", [&] { return ITT_SetParameter(ITT_PT_VARIABLE, 1, record, 6); }), 0);
  // A shorter record may be written into the variable, which keeps its size of 6; the 7 bytes
  // below don't fit and are reported as a type mismatch.
  EXPECT_EQ(Run("@r", [&] { return ITT_SetParameter(ITT_PT_VARIABLE, 1, record, 4); }), 0);
  EXPECT_EQ(Run("@r", [&] { return ITT_SetParameter(ITT_PT_VARIABLE, 1, record, 7); }), 1);
  EXPECT_EQ(Run("@r", [&] { return ITT_GetParameter(ITT_PT_VARIABLE, 1, &pData, &size); }), 0);
  EXPECT_EQ(size, 6u);
  // Holds after both writes, because the shorter one stored the same first four bytes.
  EXPECT_EQ(std::memcmp(pData, record, 6), 0);
  EXPECT_THAT(gOutput, testing::ElementsAre(
                           "; ITT Error: Requested type and variable type are not the same"));
}

// Every entry takes 47 bytes and its size, rounded up to even, of 65534:
// 1365 one-byte variables (48 bytes each) fit, the next does not.
TEST_F(IttVariables, TheDictionaryFillsAfter1365OneByteVariables) {
  int created = 0;
  // The bound only has to lie above the expected 1365; the loop is meant to end at the first
  // refused write.
  for (int i = 0; i < 2000; ++i) {
    const std::uint8_t value = 1;
    const std::string name = "@v" + std::to_string(i);
    if (Run(name, [&] { return ITT_SetParameter(ITT_PT_UINT8, 1, &value); }) != 0) {
      break;
    }
    ++created;
  }
  // 1365 entries of 48 bytes take 65520, and the 14 bytes left can't hold another.
  EXPECT_EQ(created, 65534 / 48);
  EXPECT_THAT(gOutput, testing::ElementsAre("; ITT Error: Variable Dictionary full"));
  std::uint8_t value = 0;
  // A full dictionary refuses new names but still serves the ones it holds.
  EXPECT_EQ(Run("@v0", [&] { return ITT_GetParameter(ITT_PT_UINT8, 1, &value); }), 0);
  EXPECT_EQ(value, 1);
  ITT_ResetVariables();
  // The reset removes the variables themselves, so the name that was readable above is now
  // unknown.
  EXPECT_EQ(Run("@v0", [&] { return ITT_GetParameter(ITT_PT_UINT8, 1, &value); }), 1);
}

}  // namespace
