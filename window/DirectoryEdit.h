#pragma once

#include "window/BrowseEdit.h"

// A folder edit whose browse button opens the system's folder dialog.
class TDirectoryEdit : public BrowseEdit {
    Q_OBJECT

public:
    explicit TDirectoryEdit(QWidget* parent = nullptr);

protected:
    void Browse() override;
};
