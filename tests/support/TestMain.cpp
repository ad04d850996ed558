#include <gtest/gtest.h>

#include <cstdlib>

#include "core/i18n/Language.h"

// The core's and the command line's tests read their messages in English, whatever the locale of
// the machine that runs them, and so do the programs they start. Tests of the Russian wordings
// choose Russian themselves.
int main(int argc, char** argv) {
    ::setenv("LANGUAGE", "en", 1);
    SetLanguage(Language::English);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
