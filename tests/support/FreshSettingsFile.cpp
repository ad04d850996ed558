// Linked into every test program that makes main windows: each test gets a settings folder of
// its own (XDG_CONFIG_HOME), so what one test's window saves on closing never reaches the next
// test's window, and no test touches the settings of the user running it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

class FreshSettingsFile : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "folimar-config-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder_ = pattern;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (old_)
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        old_.reset();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }

    std::optional<std::string> old_;
    std::filesystem::path folder_;
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettingsFile);
    return true;
}();

}  // namespace
