#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

// What is converted and where to: the books, the output folder, and how a run of many goes.
struct BatchOptions {
    std::vector<std::string> books;
    std::string outputDir;
    bool recursive = false;
    int jobs = 0;  // 0: one book for every processor

    // Declares BOOK... OUTPUT_DIR and the options of a run of many on app.
    void Declare(CLI::App& app);
    // After parsing: the last name is the output folder. Throws CLI::RequiredError without one.
    void TakeOutputDir();
    // One text file alone: its pages go straight into the output folder, as they always have.
    bool SingleBook() const;
};
