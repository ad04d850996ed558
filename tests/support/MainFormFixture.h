#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "window/Application.h"
#include "window/MainForm.h"

// A test of the main window: the window made, shown and closed as the program does it, and
// every message box it would show recorded instead of shown. Each test already has a settings
// folder of its own (FreshSettingsFile.cpp).
class MainFormFixture : public ::testing::Test {
protected:
    struct Box {
        QString text;
        QString caption;
        unsigned flags = 0;
        bool shownWhileRunning = false;
        QString convertCaption;  // the convert button's text while the box showed
    };

    void SetUp() override {
        Application.SetMessageBoxFunction(
            [this](const QString& text, const QString& caption, unsigned flags) {
                // A box may come while the window is being made, before form holds it.
                boxes.push_back({text, caption, flags, form && form->Running(),
                                 form ? form->BtConvert->text() : QString()});
            });
    }

    void TearDown() override {
        form.reset();
        Form1 = nullptr;
        Application.SetMessageBoxFunction(nullptr);
    }

    // A new window, as a new run of the program makes it.
    void Open() {
        form.reset();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }
    void Show() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void Close() {
        form->close();
        form.reset();
        Form1 = nullptr;
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const Box& box : boxes) texts.push_back(box.text.toStdString());
        return texts;
    }

    std::unique_ptr<TForm1> form;
    std::vector<Box> boxes;
};
