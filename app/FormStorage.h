#pragma once

class QWidget;
class TTxt2Bmp;

// Keeps the window's place and the user's last choices between runs of the program.
// The window calls the three hooks; each may throw Exception with the text to show, and the
// window goes on all the same (shows its handler, closes).
class TFormStorage {
public:
    TFormStorage(QWidget& form, TTxt2Bmp& cnv);
    ~TFormStorage();
    TFormStorage(const TFormStorage&) = delete;
    TFormStorage& operator=(const TFormStorage&) = delete;

    // In the show event, before the window's own show handler: puts the stored values back.
    void Restore();
    // On every allowed close request: writes the values.
    void SaveOnCloseQuery();
    // From the window's destructor: writes the values once more if no save has completed.
    void SaveOnDestroy();

private:
    QWidget& form_;
    TTxt2Bmp& cnv_;
};
