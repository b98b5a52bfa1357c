#pragma once

#include <QWidget>

class frmMain;

class frmNEWRec : public QWidget
{
    Q_OBJECT

public:
    explicit frmNEWRec(frmMain *main);

private:
    frmMain *m_main;
};
