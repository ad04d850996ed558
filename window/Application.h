#pragma once

#include <QString>
#include <exception>
#include <functional>

#include "core/i18n/Language.h"

class QTranslator;

// Message box flags, with the values the program passes.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONINFORMATION = 0x40;

// The application object: its title, its message boxes and the error box that every handler's
// failure ends in. Qt must never see an exception, so each event handler of the window runs
// through Guard, which hands a failure to HandleException.
class TApplication {
public:
    // Shows a message box and returns once it is closed. Tests replace it to record the box.
    using MessageBoxFunction =
        std::function<void(const QString& text, const QString& caption, unsigned flags)>;

    // Makes the classic dialog font known to Qt, when installed, and speaks the language chosen
    // so far (the environment's unless --lang or SetLanguage said otherwise). Needs the
    // QApplication.
    void Initialize();
    // Every text worded from now on in this language: the window's, the core's messages and Qt's
    // own dialogs (their Russian from Qt's translations, when installed). Windows already open
    // keep their texts.
    void SetLanguage(Language language);

    const QString& Title() const { return title_; }
    // Also what QGuiApplication::applicationDisplayName() gives, which the About box shows.
    void SetTitle(const QString& title);

    void MessageBox(const QString& text, const QString& caption, unsigned flags);
    // The error box: the message (with a full stop added, see ErrorBoxText), the title as its
    // caption, the error icon and one OK button.
    void ShowException(const std::exception& error);
    // Drops the silent stop (EAbort); shows every other failure in the error box.
    void HandleException(std::exception_ptr error);

    template <typename F>
    void Guard(F&& handler) {
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

    // Replaces the box; an empty function brings the real one back.
    void SetMessageBoxFunction(MessageBoxFunction function) { messageBox_ = std::move(function); }

private:
    QString title_;
    MessageBoxFunction messageBox_;
    QTranslator* ownTexts_ = nullptr;
    QTranslator* qtTexts_ = nullptr;
};

// The error box's text: a "." is appended when the message is not empty and its last character
// comes after "." in the character table.
QString ErrorBoxText(const QString& message);

extern TApplication Application;
