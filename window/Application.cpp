#include "window/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "core/base/Exceptions.h"

TApplication Application;

void TApplication::Initialize() {
    // Wine's fonts ship the face the window's design was made for, in a folder fontconfig does
    // not list; without it Qt stands in the default sans-serif face.
    static const bool registered = [] {
        const QString file = QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf");
        return QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0;
    }();
    (void)registered;
    SetLanguage(CurrentLanguage());
}

void TApplication::SetLanguage(Language language) {
    ::SetLanguage(language);
    for (QTranslator** translator : {&ownTexts_, &qtTexts_}) {
        if (*translator == nullptr) continue;
        QCoreApplication::removeTranslator(*translator);
        delete *translator;
        *translator = nullptr;
    }
    // Qt's file dialog words the kinds of files by the default locale, not by the translation:
    // its "Folder" and "plain text document" would stay English in Russian.
    QLocale::setDefault(language == Language::Russian ? QLocale(QLocale::Russian, QLocale::Russia)
                                                      : QLocale(QLocale::English, QLocale::UnitedStates));
    // The window's texts are written in English; Russian comes from its catalogue, built into
    // the program, and Qt's own dialogs (file, folder, font) and the key names it shows follow
    // with Qt's Russian translation.
    if (language != Language::Russian) return;
    auto load = [](const QString& name, const QString& folder) -> QTranslator* {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
            return translator;
        delete translator;
        return nullptr;
    };
    qtTexts_ = load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ownTexts_ = load(QStringLiteral("folimar_ru"), QStringLiteral(":/i18n"));
}

void TApplication::SetTitle(const QString& title) {
    title_ = title;
    // As the application's name rather than its display name: Qt appends a display name to
    // every window caption, and the boxes' captions must stay as they are ("Ошибка").
    // applicationDisplayName() still gives the title.
    QCoreApplication::setApplicationName(title);
}

void TApplication::MessageBox(const QString& text, const QString& caption, unsigned flags) {
    if (messageBox_) {
        messageBox_(text, caption, flags);
        return;
    }
    const QMessageBox::Icon icon = (flags & MB_ICONERROR) != 0         ? QMessageBox::Critical
                                   : (flags & MB_ICONINFORMATION) != 0 ? QMessageBox::Information
                                                                       : QMessageBox::NoIcon;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void TApplication::ShowException(const std::exception& error) {
    MessageBox(ErrorBoxText(QString::fromUtf8(error.what())), title_, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        MessageBox(ErrorBoxText(QCoreApplication::translate("TApplication", "Unknown error")), title_,
                   MB_OK | MB_ICONERROR);
    }
}
