// imc_cables_testing.h - a full cable table for tests.
#pragma once

// Fills the table with "Cable000" to "Cable014" ("Description000" to
// "Description014"), each with the ideal cable's data and the system time.
void IMC_CreateTestCables();
