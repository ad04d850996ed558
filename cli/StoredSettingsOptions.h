#pragma once

#include <string>
#include <vector>

#include "cli/ConvertOptions.h"

namespace CLI {
class App;
}
class SettingsStore;

// Takes the page parameters, the font and the file prefix the window stored for every option
// not given on the command line, so that a look set once in the window serves batch runs.
// Stored numbers outside an option's range are brought to its nearest limit, as the window
// does when it shows them. Throws Exception when the settings file cannot be read. Returns
// what the reader should know of values left out (a line each).
std::vector<std::string> TakeStoredSettings(ConvertOptions& options, const CLI::App& app,
                                            SettingsStore& store);
