// headless_main.cpp - kvx3sim-headless: the firmware and the simulated
// instrument without a window.
#include "headless_run.h"

int main(int argc, char** argv) { return headless::Main(argc, argv); }
