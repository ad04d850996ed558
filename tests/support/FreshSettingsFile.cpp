// Linked into every test program that makes main windows: each test gets a settings folder of
// its own (XDG_CONFIG_HOME), so what one test's window saves on closing never reaches the next
// test's window, and no test touches the settings of the user running it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "support/ScopedEnv.h"

namespace {

class FreshSettingsFile : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "folimar-config-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        config_.emplace("XDG_CONFIG_HOME", folder_.c_str());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        config_.reset();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

    std::optional<ScopedEnv> config_;
    std::filesystem::path folder_;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsFile);
    return true;
}();

}  // namespace
