/*
 * Binds references to the window and the converter without copying them; the three hooks return at
 * once.
 */
#include "app/FormStorage.h"

// Placeholder: nothing is stored yet.
TFormStorage::TFormStorage(QWidget& form, TTxt2Bmp& cnv) : form_(form), cnv_(cnv) {}
TFormStorage::~TFormStorage() = default;
void TFormStorage::Restore() {}
void TFormStorage::SaveOnCloseQuery() {}
void TFormStorage::SaveOnDestroy() {}
