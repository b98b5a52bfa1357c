#pragma once

#include <QWidget>

class QLabel;

// The splash window shown while the database loads.
class frmLoad : public QWidget
{
    Q_OBJECT

public:
    frmLoad();

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
};
