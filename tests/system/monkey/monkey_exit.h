// monkey_exit.h - the end of a run: the monkey stores a cable and a
// dataset of its own, notes the lists, browses a little, and leaves through
// the window's exit path at a random moment, possibly while a command waits
// for the rest of its line. The files the exit wrote must then hold the
// lists as they were, and a new start must load them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "monkey_commands.h"
#include "monkey_events.h"
#include "monkey_line.h"
#include "monkey_random.h"
#include "monkey_script.h"

namespace monkey {

// The lists as LD and LK answer them, from their count on.
struct StoredLists {
  std::string datasets;
  std::string cables;
};

// Reads the lists; false when either is not answered.
bool ReadLists(MemoryLine& line, StoredLists& lists);
std::string ToText(const StoredLists& lists);
StoredLists FromText(const std::string& text);

struct ExitResult {
  bool ok = false;
  std::string failure;  // what went wrong when not ok
  std::string pending;  // the command that waited for the client at the exit, if any
  StoredLists lists;    // what the files must hold
};

// Stores, lists, browses, exits; `flash` is the folder the files go to.
// `plan`, when given, says what is sent before the exit and how long the
// exit then waits; otherwise both are drawn.
ExitResult StoreAndExit(Random& random, MemoryLine& line, CommandLines& commands,
                        EventStream& stream, const std::filesystem::path& flash,
                        const std::optional<ExitPlan>& plan);

}  // namespace monkey
