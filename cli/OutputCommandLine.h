#pragma once

#include <string>

#include "core/pages/OutputOptions.h"

namespace CLI {
class App;
}
struct ConvertOptions;

// The output part of folimar-convert's command line: --format, --byte-order, --invert,
// --per-folder, --device and --list-devices.
struct OutputCommandLine {
    OutputOptions output;
    std::string device;

    // Declares the options on app, each storing into this object; --list-devices prints the
    // table and ends the parse like --help.
    void Declare(CLI::App& app);
};

// After the parse (and after the stored settings): the device profile's page size,
// orientation and output for every option not given, then the checks that need the whole
// command line. Throws UsageError for an option that does not fit the format.
void ApplyOutputOptions(ConvertOptions& options, const CLI::App& app);

// The device table --list-devices prints.
std::string DeviceTable();
