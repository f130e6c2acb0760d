// system_setup_test.cpp - the system setup in whole-firmware starts:
// languages by continent, the persistent record across starts, the factory
// PIN and the file that overrides it.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "app_boot.h"
#include "idb.h"
#include "isc.h"
#include "isc_factory.h"
#include "isc_testing.h"
#include "sin_calflash.h"

namespace {

using app_test::AppBoot;

std::uint32_t FlashCounter() {
  const std::uint8_t* pImage = SIN_GetCalFlashImage(SIN_CAL_FLASH_READ);
  return pImage == nullptr ? 0 : *SIN_GetCalFlashCounterField(pImage);
}

class SystemSetup : public AppBoot {};

// Rows by language, columns EUROPE, AMERICA, ASIA, WORLD.
constexpr std::array<std::array<std::uint8_t, 4>, 9> kOffered = {{
    {1, 1, 1, 1},  // English
    {1, 1, 0, 1},  // French
    {1, 0, 0, 1},  // German
    {1, 1, 0, 1},  // Spanish
    {1, 0, 0, 1},  // Italian
    {1, 1, 0, 1},  // Portuguese
    {0, 0, 1, 1},  // Japanese
    {0, 0, 1, 1},  // Chinese
    {0, 0, 1, 1},  // Korean
}};

TEST_F(SystemSetup, EachContinentOffersItsLanguages) {
  Boot(true);
  EXPECT_EQ(ISC_GetContinent(), CONTINENT_WORLD);
  for (ISC_CONTINENT continent = 0; continent < CONTINENT_MAX; ++continent) {
    Call([continent] { ISC_SetContinent(continent); });
    for (ISC_LANGUAGE language = 0; language < LANGUAGE_MAX; ++language) {
      EXPECT_EQ(ISC_IsLanguageAvailable(language), kOffered[language][continent])
          << ISC_GetContinentText() << " " << language;
    }
  }
}

TEST_F(SystemSetup, AsiaSavesTheRecordNotifiesTheContinentAndFallsBackToEnglish) {
  Boot(true);
  Call([] {
    ISC_SetContinent(CONTINENT_EUROPE);
    ISC_SetLanguage(LANGUAGE_FRENCH);
  });
  EXPECT_STREQ(ISC_GetLanguageText(), "French");
  const std::uint32_t saved = FlashCounter();

  Call([] { ISC_SetContinent(CONTINENT_ASIA); });
  EXPECT_EQ(FlashCounter(), saved + 1);
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::CONTINENT));
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::LANGUAGE));
  EXPECT_EQ(ISC_GetLanguage(), LANGUAGE_ENGLISH);
  EXPECT_STREQ(ISC_GetContinentText(), "ASIA");
  EXPECT_EQ(ISC_IsLanguageAvailable(LANGUAGE_FRENCH), 0);

  // Already English: the continent alone is announced. The same continent
  // again saves and announces nothing; nor does the current language.
  Call([] { ISC_SetContinent(CONTINENT_WORLD); });
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::CONTINENT));
  EXPECT_FALSE(isc_testing::Received(ISC_REPORT::LANGUAGE));
  const std::uint32_t savedWorld = FlashCounter();
  Call([] {
    ISC_SetContinent(CONTINENT_WORLD);
    ISC_SetLanguage(LANGUAGE_ENGLISH);
    ISC_SetDateFormat(1);
  });
  EXPECT_EQ(FlashCounter(), savedWorld);
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::DATE_FORMAT));
  EXPECT_FALSE(isc_testing::Received(ISC_REPORT::CONTINENT));
  EXPECT_FALSE(isc_testing::Received(ISC_REPORT::LANGUAGE));
}

TEST_F(SystemSetup, ADefaultStartAnnouncesEveryItemAndAStartWithValidItemsKeepsThem) {
  Boot(true);
  EXPECT_EQ(ISC_GetPrinterType(), 1u);
  EXPECT_EQ(ISC_GetBacklightDelay(), 5);
  EXPECT_EQ(ISC_GetBaudrate(), 19200u);
  EXPECT_EQ(ISC_GetPrinterBaudRate(), 19200u);
  // The hardware layer's periodic service permits the reflection mode.
  EXPECT_EQ(ISC_IsReflectionAllowed(), 1);
  Call([] {
    ISC_SetPrinterType(3);
    ISC_SetPowerDown(2);
    ISC_SetLanguage(LANGUAGE_GERMAN);
  });

  Boot(true);
  EXPECT_EQ(ISC_GetPrinterType(), 3u);
  EXPECT_EQ(ISC_GetPowerDown(), 2u);
  EXPECT_EQ(ISC_GetLanguage(), LANGUAGE_GERMAN);

  ISC_ClearRamMarker();
  Boot(true);
  EXPECT_EQ(ISC_GetPrinterType(), 1u);
  EXPECT_EQ(ISC_GetPowerDown(), 0u);
  EXPECT_EQ(ISC_GetLanguage(), LANGUAGE_ENGLISH);
}

TEST_F(SystemSetup, ThePinAndItsProtectionComeBackFromTheCalibrationFlash) {
  Boot(true);
  const std::string factoryPin = ISC_GetFactorySetting(ISC_FACTORY_SETTING::PIN_CODE);
  EXPECT_EQ(ISC_IsPinProtectionActive(), 0);
  EXPECT_TRUE(ISC_CheckPinCode(factoryPin.c_str()));
  const std::string newPin = factoryPin == "1357" ? "2468" : "1357";
  Call([&newPin] {
    ISC_EnablePinProtection();
    // Only four characters are kept.
    ISC_SetPinCode((newPin + "99").c_str());
  });
  EXPECT_TRUE(isc_testing::Received(ISC_REPORT::PIN_PROTECTION));
  EXPECT_TRUE(ISC_CheckPinCode(newPin.c_str()));

  Boot(true);
  EXPECT_EQ(ISC_IsPinProtectionActive(), 1);
  EXPECT_TRUE(ISC_CheckPinCode(newPin.c_str()));
  EXPECT_FALSE(ISC_CheckPinCode(factoryPin.c_str()));
  EXPECT_FALSE(ISC_CheckPinCode((newPin + "9").c_str()));
  EXPECT_FALSE(ISC_CheckPinCode(newPin.substr(0, 3).c_str()));

  // With no attempts left even the right PIN fails, until the next start.
  for (int i = 0; i < 4; ++i) ISC_DecrementPinAttempts();
  EXPECT_EQ(ISC_GetPinAttemptsLeft(), 0);
  EXPECT_FALSE(ISC_CheckPinCode(newPin.c_str()));
  Boot(true);
  EXPECT_EQ(ISC_GetPinAttemptsLeft(), 3);
  EXPECT_TRUE(ISC_CheckPinCode(newPin.c_str()));
}

struct FactoryCase {
  const char* pName;
  const char* pFile;      // factory.ini, null for none
  const char* pFilePin;   // the PIN the file names, null for none
  bool fileWins;          // the fresh flash takes the file's PIN
};

constexpr std::array kFactoryCases = {
    FactoryCase{"no file", nullptr, nullptr, false},
    FactoryCase{"a PIN", "pin = 5078\n", "5078", true},
    FactoryCase{"among others", "# settings\nunknown = 1\njunk line\n  pin=4321  \r\n", "4321", true},
    FactoryCase{"not digits", "pin = 12a4\n", "12a4", false},
    FactoryCase{"five digits", "pin = 80001\n", "80001", false},
    FactoryCase{"three digits", "pin = 803\n", "803", false},
};

TEST_F(SystemSetup, FactoryIniSetsThePinOfAFreshFlashAndAnInvalidValueKeepsTheDefault) {
  const std::filesystem::path flash = mRoot.Path() / "c" / "tmp" / "flash.bin";
  const std::filesystem::path ini = mRoot.Path() / "FLASH" / "factory.ini";
  std::string defaultPin;
  for (const FactoryCase& c : kFactoryCases) {
    SCOPED_TRACE(c.pName);
    Stop();
    std::filesystem::remove(flash);
    std::filesystem::remove(ini);
    if (c.pFile != nullptr) std::ofstream(ini) << c.pFile;
    HostText().clear();
    Boot(true);
    // Once more with every trace line of the system setup passing to the
    // host's output (the start reads the file before a filter can be set).
    Call([] {
      IDB_ControlLayerOutput(0x6400, ENABLE, IDB_TRACE);
      IDB_ControlSubsystemOutput(0x6400, ENABLE, IDB_TRACE);
      IDB_ControlUserOutput(0x6400, ENABLE, IDB_TRACE);
      ISC_LoadFactorySettings();
    });
    const std::string pin = ISC_GetFactorySetting(ISC_FACTORY_SETTING::PIN_CODE);
    if (c.pFile == nullptr) defaultPin = pin;
    EXPECT_EQ(pin, c.fileWins ? std::string(c.pFilePin) : defaultPin);
    EXPECT_TRUE(ISC_CheckPinCode(pin.c_str()));
    ASSERT_EQ(pin.size(), 4u);
    // Neither the PIN in use nor the file's shows in the host's output; a
    // refused value is reported by its key.
    EXPECT_EQ(HostText().find(pin), std::string::npos) << HostText();
    if (c.pFilePin != nullptr) {
      EXPECT_EQ(HostText().find(c.pFilePin), std::string::npos) << HostText();
      const bool keyReported = HostText().find("\"pin\"") != std::string::npos;
      EXPECT_EQ(keyReported, !c.fileWins);
    }
  }
}

// A stored PIN comes from the flash, not from the file: the file only
// seeds a fresh flash.
TEST_F(SystemSetup, AStoredPinIsKeptWhenTheFileChanges) {
  const std::filesystem::path ini = mRoot.Path() / "FLASH" / "factory.ini";
  std::ofstream(ini) << "pin = 2580\n";
  Boot(true);
  EXPECT_TRUE(ISC_CheckPinCode("2580"));
  std::ofstream(ini) << "pin = 1470\n";
  Boot(true);
  EXPECT_TRUE(ISC_CheckPinCode("2580"));
  EXPECT_FALSE(ISC_CheckPinCode("1470"));
}

}  // namespace
